/*
 * Builds the demo ERP database on SQLite or PostgreSQL from one set of command-line options. The
 * run goes in a fixed order: check the arguments, refuse or clear an existing database, obtain the
 * role password, build, then print a summary. Results go to stdout, while complaints and progress
 * go to stderr, so the summary can be redirected alone. Bad arguments return 2, a refusal or a
 * failure thrown as Exception returns 1.
 */
#include "InitCommand.h"

#include "DemoDatabaseBuilder.h"
#include "Exception.h"
#include "PostgresDatabaseBuilder.h"
#include "RolePasswordSetting.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace erp {

namespace {

constexpr qint64 defaultScale = 2000;
constexpr qint64 progressFrom = 50000; // item lines from which the build shows its progress

void print(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
}

void complain(const QString& text) {
    std::fputs(qPrintable(QStringLiteral("korva-erp: ") + text + QLatin1Char('\n')), stderr);
}

// Progress on stderr: one rewritten line on a terminal, a line per tenth otherwise.
class Progress {
public:
    // The terminal question is put to stderr, not stdout, so redirecting the summary to a file
    // still leaves the rewritten line on the screen.
    explicit Progress(bool shown)
        : m_shown(shown)
        , m_terminal(isatty(fileno(stderr))) {}

    void operator()(const QString& phase, qint64 done, qint64 total) {
        // A total of zero would divide by zero below, so a phase with nothing to count shows
        // nothing.
        if (!m_shown || total <= 0)
            return;
        // Whole-number division rounds down: 1999 of 2000 gives 99, and 100 appears only once done
        // reaches total.
        const int percent = int(done * 100 / total);
        if (m_terminal) {
            std::fprintf(stderr, "\r%-8s %3d%% (%lld of %lld)", qPrintable(phase), percent,
                         static_cast<long long>(done), static_cast<long long>(total));
            // The rewritten line gets its newline only at the end of a phase, so that the next
            // phase starts on a line of its own.
            if (done == total)
                std::fputc('\n', stderr);
        } else if (phase != m_phase || percent / 10 != m_lastTenth || done == total) {
            // Reached for a new phase, a new tenth or the end: going from 19% to 20% prints a line
            // because the tenth changes from 1 to 2, while 21% prints none.
            std::fprintf(stderr, "%s %d%%\n", qPrintable(phase), percent);
            m_lastTenth = percent / 10;
        }
        m_phase = phase;
        // The rewritten line carries no newline, so it is flushed explicitly to show at once.
        std::fflush(stderr);
    }

private:
    bool m_shown;
    bool m_terminal;
    QString m_phase;
    // No percentage gives a tenth of -1, so the first report prints whatever its phase is called.
    int m_lastTenth = -1;
};

// 1234567 as "1 234 567", readable in any locale.
QString thousands(qint64 value) {
    QString digits = QString::number(value);
    // Works from the right, so an inserted space never shifts the positions still to come. The
    // bound keeps a space from following a minus sign: -123 stays as it is, since its position 1
    // is not above 1, and -1234567 becomes "-1 234 567".
    for (qsizetype at = digits.size() - 3; at > (value < 0 ? 1 : 0); at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}

} // namespace

int InitCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds an ERP stand-in database with deterministic demo data."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("init"), QStringLiteral("The command."));
    const QCommandLineOption sqlite(QStringLiteral("sqlite"),
                                    QStringLiteral("Directory of the SQLite database."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption postgres(
        QStringLiteral("postgres"),
        QStringLiteral("libpq connection string of a PostgreSQL database (a superuser's: init "
                       "makes roles and closes functions of the server's to PUBLIC)."),
        QStringLiteral("CONNINFO"));
    const QCommandLineOption scale(
        QStringLiteral("scale"),
        QStringLiteral("Item lines to generate (default %1).").arg(defaultScale),
        QStringLiteral("ITEMS"), QString::number(defaultScale));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the demo data (default 1)."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption user(
        QStringLiteral("user"),
        QStringLiteral("Database user, an employee of companies 1 and 2 (default COMPRADOR)."),
        QStringLiteral("NAME"), QStringLiteral("COMPRADOR"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Replace an existing database in DIR."));
    parser.addOptions({sqlite, postgres, scale, seed, user, force});
    if (!parser.parse(arguments)) {
        complain(parser.errorText());
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        print(parser.helpText());
        return 0;
    }
    // An option given with an empty value counts as not given, so an empty DIR or CONNINFO leads
    // to the usage message.
    const bool onSqlite = parser.isSet(sqlite) && !parser.value(sqlite).isEmpty();
    const bool onPostgres = parser.isSet(postgres) && !parser.value(postgres).isEmpty();
    // The two flags are equal when both targets are named or neither is; exactly one must be. The
    // list comparison also turns away extra words after init.
    if (parser.positionalArguments() != QStringList{QStringLiteral("init")} ||
        onSqlite == onPostgres) {
        complain(QStringLiteral("usage: korva-erp init (--sqlite DIR | --postgres CONNINFO) "
                                "[--scale ITEMS] [--seed N] [--user NAME] [--force]"));
        return 2;
    }

    DemoOptions options;
    bool scaleOk = false;
    bool seedOk = false;
    // A relative DIR is resolved against the current directory here, so later messages show the
    // full path. For PostgreSQL the directory stays unset.
    if (onSqlite)
        options.directory = QDir(parser.value(sqlite)).absolutePath();
    // A failed conversion gives 0, so the flags are what tell "12x" from a typed 0, which is a
    // valid seed.
    options.scale = parser.value(scale).toLongLong(&scaleOk);
    options.seed = parser.value(seed).toULongLong(&seedOk);
    options.userName = parser.value(user).trimmed().toUpper();
    // The day comes from the clock and not from an option, so the same arguments on another day
    // hand the builder a different reference day; the summary prints the one used.
    options.referenceDay = QDate::currentDate();
    if (!scaleOk || options.scale < DemoDatabaseBuilder::minimumScale()) {
        complain(QStringLiteral("--scale must be a whole number of at least %1")
                     .arg(DemoDatabaseBuilder::minimumScale()));
        return 2;
    }
    if (!seedOk) {
        complain(QStringLiteral("--seed must be a whole number from 0"));
        return 2;
    }
    if (options.userName.isEmpty()) {
        complain(QStringLiteral("--user must not be empty"));
        return 2;
    }

    try {
        if (onPostgres) {
            // With --force the server is not asked at all, and nothing is removed here: the flag
            // is passed on to build() instead.
            if (!parser.isSet(force) &&
                PostgresDatabaseBuilder::holdsErpDatabase(parser.value(postgres))) {
                complain(QStringLiteral("The PostgreSQL database already holds an ERP database; "
                                        "use --force to replace it"));
                return 1;
            }
        } else {
            const QStringList existing = DemoDatabaseBuilder::existingFiles(options.directory);
            if (!existing.isEmpty() && !parser.isSet(force)) {
                complain(
                    QStringLiteral("%1 already holds an ERP database; use --force to replace it")
                        .arg(QDir::toNativeSeparators(options.directory)));
                return 1;
            }
            // Reached with files in the list only under --force. One that cannot be removed stops
            // the run before the build.
            for (const QString& file : existing) {
                if (!QFile::remove(file))
                    throw Exception(QStringLiteral("Cannot remove %1").arg(file));
            }
        }

        // Obtained only after the refusals above, because obtain() may write a new password to the
        // INI file; a refused run leaves that file alone.
        const RolePasswordSetting::Password password = RolePasswordSetting::obtain();
        options.rolePassword = password.text;
        Progress progress(options.scale >= progressFrom);
        // The callback refers to the one Progress object, so copies of it share the same last
        // phase and tenth. It must not be called after this block ends, when that object is gone.
        options.progress = [&](const QString& phase, qint64 done, qint64 total) {
            progress(phase, done, total);
        };

        QElapsedTimer timer;
        timer.start();
        // Only the chosen branch is evaluated, so a SQLite build never reads the login password
        // and cannot fail over it.
        const DemoSummary summary =
            onPostgres ? PostgresDatabaseBuilder::build(parser.value(postgres), options,
                                                        parser.isSet(force),
                                                        RolePasswordSetting::loginPassword())
                       : DemoDatabaseBuilder::build(options);
        const double seconds = double(timer.elapsed()) / 1000.0;
        if (onPostgres) {
            print(QStringLiteral("Created the ERP database on PostgreSQL (owned by %1; login "
                                 "role %2, a member of %3)")
                      .arg(PostgresDatabaseBuilder::ownerRole(),
                           PostgresDatabaseBuilder::loginRole(options.userName),
                           PostgresDatabaseBuilder::operatorsRole()));
        } else {
            // The files hold the role's password hash: their owner's alone.
            for (const QString& file : DemoDatabaseBuilder::existingFiles(options.directory)) {
                // The files are listed again after the build, so this covers the ones just written
                // and not the list taken before.
                if (!QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                    throw Exception(
                        QStringLiteral("Cannot restrict the permissions of %1").arg(file));
            }
            print(QStringLiteral("Created the ERP database in %1 (main file korva.db)")
                      .arg(QDir::toNativeSeparators(options.directory)));
        }
        // The last arg() call fills its four places in one pass, so a user name that contains
        // something like "%5" is not taken for a placeholder.
        print(QStringLiteral("  seed %1, %2 item lines in %3 invoices, reference day %4, "
                             "database user %5")
                  .arg(options.seed)
                  .arg(thousands(summary.itemLines), thousands(summary.invoices),
                       options.referenceDay.toString(u"dd/MM/yyyy"), options.userName));
        // Names are padded on the right to 44 characters and counts on the left to 10, which lines
        // the counts up in a column.
        for (const DemoSummary::Table& table : summary.tables)
            print(QStringLiteral("  %1 %2").arg(table.name, -44).arg(thousands(table.rows), 10));
        // Says where the password came from but does not print it; a generated one has to be read
        // from the INI file named here.
        switch (password.source) {
        case RolePasswordSetting::Source::Environment:
            print(QStringLiteral("Role KORVA_USER: password from KORVA_ROLE_PASSWORD, stored "
                                 "hashed"));
            break;
        case RolePasswordSetting::Source::File:
            print(QStringLiteral("Role KORVA_USER: password from %1, stored hashed")
                      .arg(RolePasswordSetting::iniPath()));
            break;
        case RolePasswordSetting::Source::Generated:
            print(QStringLiteral("Role KORVA_USER: new random password written to %1 "
                                 "([database] rolePassword), stored hashed")
                      .arg(RolePasswordSetting::iniPath()));
            break;
        }
        // The floor of one millisecond avoids dividing by zero when the timer reads 0: 2000 item
        // lines would then show as 2 000 000 a second.
        print(QStringLiteral("Built in %1 s (%2 item lines/s)")
                  .arg(seconds, 0, 'f', 1)
                  .arg(thousands(qint64(double(summary.itemLines) / std::max(seconds, 0.001)))));
    } catch (const Exception& failure) {
        complain(failure.message());
        return 1;
    }
    return 0;
}

} // namespace erp
