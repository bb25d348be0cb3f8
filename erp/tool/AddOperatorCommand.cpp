#include "AddOperatorCommand.h"

#include "Exception.h"
#include "PostgresDatabaseBuilder.h"
#include "RolePasswordSetting.h"

#include <QCommandLineParser>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace erp {

namespace {

void print(const QString& text) {
    std::fputs(qPrintable(text + u'\n'), stdout);
}

void complain(const QString& text) {
    std::fputs(qPrintable(u"korva-erp: "_s + text + u'\n'), stderr);
}

} // namespace

int AddOperatorCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Adds an operator's login to the ERP database on a PostgreSQL server."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"add-operator"_s, u"The command."_s);
    parser.addPositionalArgument(u"NAME"_s, u"The operator's database user."_s);
    const QCommandLineOption postgres(
        u"postgres"_s,
        u"libpq connection string of the ERP's PostgreSQL database (a superuser's)."_s,
        u"CONNINFO"_s);
    parser.addOption(postgres);
    // parse() reports a bad option through its result, where process() would end the program
    // itself; the exit code stays in this method's hands.
    if (!parser.parse(arguments)) {
        complain(parser.errorText());
        return 2;
    }
    if (parser.isSet(u"help"_s)) {
        print(parser.helpText());
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    // value(1) is empty when NAME is missing, so the check below catches an absent name and a
    // blank one alike; " buyer1 " becomes "BUYER1".
    const QString name = positional.value(1).trimmed().toUpper();
    if (positional.size() != 2 || positional.first() != u"add-operator"_s || name.isEmpty() ||
        parser.value(postgres).isEmpty()) {
        complain(u"usage: korva-erp add-operator --postgres CONNINFO NAME"_s);
        return 2;
    }
    try {
        // Read before addOperator() runs: a settings file that cannot be kept to its owner throws
        // here, with the database still untouched.
        const QString password = RolePasswordSetting::loginPassword();
        PostgresDatabaseBuilder::addOperator(parser.value(postgres), name, password);
        print(u"Operator %1: login role %2 in %3%4"_s.arg(
            name, PostgresDatabaseBuilder::loginRole(name),
            PostgresDatabaseBuilder::operatorsRole(),
            password.isEmpty() ? u", its password unchanged (none set in the settings)"_s
                               : u", password from the settings"_s));
    } catch (const Exception& failure) {
        complain(failure.message());
        return 1;
    }
    return 0;
}

} // namespace erp
