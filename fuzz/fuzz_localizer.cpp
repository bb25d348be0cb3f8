// The translation-file parser. Properties: a file that fails to load leaves the localizer
// as it was (languages, selected language, texts); one that loads gives at least one
// language, keeps the selected index within them, loads the same way a second time, and
// answers the built-in text for a key it does not hold.

#include "Exception.h"
#include "FuzzInput.h"
#include "Localizer.h"

#include <QFile>
#include <QTemporaryDir>

using fuzz::require;

namespace {

const QTemporaryDir& folder() {
    static const QTemporaryDir dir;
    if (!dir.isValid())
        fuzz::fail("no temporary folder");
    return dir;
}

QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzz::fail("cannot write the translation file");
    return path;
}

struct State {
    QStringList languages;
    int index = 0;
    QString today;
    bool operator==(const State&) const = default;
};

State stateOf(const ui::Localizer& localizer) {
    return {localizer.languages(), localizer.languageIndex(),
            localizer.text(QStringLiteral("DateEditToday"), QStringLiteral("built-in"))};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    const int index = int(in.choice(4));
    const QByteArray bytes = in.bytesToNul() + in.rest().toUtf8();

    ui::Localizer localizer;
    localizer.loadFromFile(writeFile(QStringLiteral("good.ini"),
                                     "[English]\nDateEditToday=Today\n[Portuguese]\n"
                                     "DateEditToday=Hoje\n"));
    localizer.setLanguageIndex(1);
    localizer.setActive(true);
    const State before = stateOf(localizer);

    const QString path = writeFile(QStringLiteral("fuzzed.ini"), bytes);
    try {
        localizer.loadFromFile(path);
    } catch (const Exception&) {
        require(stateOf(localizer) == before, "a failed load changed the localizer",
                QString::fromUtf8(bytes));
        return 0;
    }
    require(!localizer.languages().isEmpty(), "loaded without languages");
    localizer.setLanguageIndex(index);
    const State loaded = stateOf(localizer);
    require(loaded.index >= 0 && loaded.index < loaded.languages.size(),
            "selected language out of range");
    localizer.loadFromFile(path);
    require(stateOf(localizer) == loaded, "a second load differs", QString::fromUtf8(bytes));
    const QString unknown = QStringLiteral("\x01no such key");
    require(localizer.text(unknown, QStringLiteral("built-in")) == u"built-in",
            "unknown key without the built-in text");
    return 0;
}
