/*
 * Runs the plug-in from start to end: reads the command line, opens the ERP database, hands the
 * session over, loads the library, opens its screen and turns the outcome into an exit code.
 * hostMain sets up Qt and catches what run throws; run does the work in a fixed order, since the
 * plug-in gets a connection that must already carry the company and the parameters. The HostSteps
 * object given by the caller is called between the stages and can add options of its own.
 */
#include "HostProgram.h"

#include "ErpConnection.h"
#include "ErpLayout.h"
#include "Exception.h"
#include "FailureNotice.h"
#include "HandOff.h"
#include "PluginLibrary.h"
#include "PrintoutWriter.h"
#include "ScreenCapture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

namespace {

// The checked command line. After parseOptions either databaseDir or conninfo is filled, and run
// chooses the database driver by whether conninfo is empty. An empty output path means that the
// output was not asked for.
struct HostOptions {
    QString databaseDir; // SQLite
    QString conninfo;    // PostgreSQL: libpq words without user or password
    QString userName;
    QString pluginPath;
    QString screenshotPath;
    QString listingPdf;
    QString checkReportPdf;
    int language = 1;
    int company = 1;
    bool modal = true;
    bool createDemo = false; // make the demo database when the folder holds none
};

QString absolute(const QString& path) {
    // An empty path has to stay empty, because it stands for an option that was not given.
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// The PDF flags need no display: without a platform chosen, nothing is shown at all.
void headlessForPdf(int argc, char** argv) {
    // A platform set by the user wins, so a PDF run can still be watched on a display.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // Looks at the raw arguments because the command line parser runs only after the
        // QApplication exists, and by then the platform is chosen. Both "--listing-pdf FILE" and
        // "--listing-pdf=FILE" match.
        if (argument.startsWith("--listing-pdf") || argument.startsWith("--check-report-pdf")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
    }
}

// Parses and checks the whole command line before any database or library is touched. A value that
// does not fit throws Exception, which hostMain reports.
HostOptions parseOptions(const QApplication& app, HostSteps& steps) {
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Hosts the plug-in \"Consulta Materiais Nota Entrada\"."_qs);
    parser.addHelpOption();
    const QString defaultDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/korva/demo"_qs;
    const QCommandLineOption db(
        u"db"_qs,
        u"ERP database: sqlite:DIR or postgres:CONNINFO, the login's "
        "password then from KORVA_PASSWORD or [database] password "
        "in ~/.config/korva/korva.ini (default sqlite:%1)."_qs.arg(defaultDir),
        u"sqlite:DIR|postgres:CONNINFO"_qs, u"sqlite:"_qs + defaultDir);
    const QCommandLineOption language(u"language"_qs, u"Language number handed over (1)."_qs,
                                      u"N"_qs, u"1"_qs);
    const QCommandLineOption company(
        u"company"_qs, u"The session's current company (1, the demo's company with a logo)."_qs,
        u"N"_qs, u"1"_qs);
    const QCommandLineOption modeless(u"modeless"_qs, u"Open the screen modeless."_qs);
    const QCommandLineOption createDemo(
        u"create-demo"_qs,
        u"With sqlite:DIR, make the demo database in DIR when it holds none (korva-erp init). "
        "Without it, a folder with no ERP database is an error."_qs);
    const QCommandLineOption user(u"user"_qs, u"Database user (COMPRADOR)."_qs, u"NAME"_qs,
                                  u"COMPRADOR"_qs);
    const QCommandLineOption plugin(u"plugin"_qs, u"The plug-in library to load."_qs, u"FILE"_qs,
                                    QStringLiteral(KORVA_PLUGIN_BUILD_PATH));
    const QCommandLineOption screenshot(
        u"screenshot"_qs,
        u"Save the screen as PNG once it shows its rows and totals, then close it."_qs, u"FILE"_qs);
    const QCommandLineOption listingPdf(
        u"listing-pdf"_qs,
        u"Write the listing of the screen's opening filter as PDF, without showing anything."_qs,
        u"FILE"_qs);
    const QCommandLineOption checkReportPdf(
        u"check-report-pdf"_qs,
        u"Write the check report of the first row of the screen's opening result as PDF, "
        "without showing anything."_qs,
        u"FILE"_qs);
    parser.addOptions({db, language, company, modeless, createDemo, user, plugin, screenshot,
                       listingPdf, checkReportPdf});
    // The caller's options must be added before process(), which ends the program on an option it
    // does not know, and can be read only after it. process() also ends the program after printing
    // the help.
    parser.addOptions(steps.options());
    parser.process(app);
    steps.read(parser);

    HostOptions options;
    const QString dbValue = parser.value(db);
    if (dbValue.startsWith(u"sqlite:"_qs)) {
        // 7 is the length of "sqlite:", so "sqlite:data/erp" leaves "data/erp", which is then made
        // absolute against the current folder.
        options.databaseDir = QDir(dbValue.mid(7)).absolutePath();
    } else if (dbValue.startsWith(u"postgres:"_qs)) {
        // 9 is the length of "postgres:". Trimming makes a string of blanks count as empty in the
        // check below.
        options.conninfo = dbValue.mid(9).trimmed();
        // The password belongs in the settings, where no process list shows it.
        if (options.conninfo.contains(u"password="_qs))
            throw Exception(u"--db postgres: takes no password; set KORVA_PASSWORD or "
                            "[database] password in ~/.config/korva/korva.ini"_qs);
        if (options.conninfo.isEmpty())
            throw Exception(u"--db postgres: needs a connection string"_qs);
    } else {
        throw Exception(
            u"--db must be sqlite:DIR or postgres:CONNINFO, not \"%1\""_qs.arg(dbValue));
    }
    // toInt sets the flag on each call, so one variable serves both numbers. A text that is no
    // number, or too large for an int, gives false.
    bool isNumber = false;
    options.language = parser.value(language).toInt(&isNumber);
    if (!isNumber)
        throw Exception(u"--language must be a number"_qs);
    options.company = parser.value(company).toInt(&isNumber);
    if (!isNumber)
        throw Exception(u"--company must be a number"_qs);
    options.modal = !parser.isSet(modeless);
    options.createDemo = parser.isSet(createDemo);
    options.userName = parser.value(user);
    options.pluginPath = parser.value(plugin);
    options.screenshotPath = parser.value(screenshot);
    // Made absolute here, so the files land relative to the folder the host was started in even if
    // the current folder changes later.
    options.listingPdf = absolute(parser.value(listingPdf));
    options.checkReportPdf = absolute(parser.value(checkReportPdf));
    const bool writesPdf = !options.listingPdf.isEmpty() || !options.checkReportPdf.isEmpty();
    if (writesPdf && !options.screenshotPath.isEmpty())
        throw Exception(
            u"--screenshot cannot be combined with --listing-pdf or --check-report-pdf"_qs);
    // An output run overrides --modeless: run reads the outcome right after openConsultation, and
    // needs the screen to be finished by then.
    if (!options.screenshotPath.isEmpty() || writesPdf)
        options.modal = true;
    return options;
}

// The demo database is made only when asked for (run.sh's first run), with the ERP tool's own
// progress output: a mistyped folder must not open the screen on invented data. A folder
// that holds schema files without the main file holds a damaged database, not none.
void ensureDatabase(const QString& dir, bool createDemo) {
    // The main file alone decides whether a database exists. When it is there, nothing else is
    // looked at and --create-demo has no effect.
    const QString mainFile = dir + u'/' + QString::fromUtf8(erp::layout::mainFile);
    if (QFileInfo::exists(mainFile))
        return;
    // Checked before createDemo, so the demo is never made on top of schema files that are left
    // from another database.
    for (const auto& schema : erp::layout::schemaFiles) {
        if (QFileInfo::exists(dir + u'/' + QString::fromUtf8(schema.file)))
            throw Exception(u"the ERP database in %1 has no main file %2"_qs.arg(
                QDir::toNativeSeparators(dir), QDir::toNativeSeparators(mainFile)));
    }
    if (!createDemo)
        throw Exception(u"no ERP database in %1: %2 does not exist (korva-erp init --sqlite DIR "
                        "makes one, or --create-demo the demo one)"_qs.arg(
                            QDir::toNativeSeparators(dir), QDir::toNativeSeparators(mainFile)));
    say(u"no ERP database in %1: creating the demo database"_qs.arg(dir));
    QProcess init;
    // Passes the tool's output straight to the host's own terminal while it works.
    init.setProcessChannelMode(QProcess::ForwardedChannels);
    init.start(QStringLiteral(KORVA_ERP_TOOL_BUILD_PATH), {u"init"_qs, u"--sqlite"_qs, dir});
    // -1 waits without a time limit. The wait also fails when the tool could not be started, and
    // the exit code means something only after a normal exit, so it is tested last.
    if (!init.waitForFinished(-1) || init.exitStatus() != QProcess::NormalExit ||
        init.exitCode() != 0)
        throw Exception(u"creating the demo database in %1 failed"_qs.arg(dir));
}

// Carries out one session and returns 0 for success, 1 when an asked output was not written and 2
// when the plug-in has no screen; a modeless run returns the event loop's code. Other failures
// leave as exceptions.
int run(QApplication& app, HostSteps& steps) {
    const HostOptions options = parseOptions(app, steps);
    const bool onServer = !options.conninfo.isEmpty();
    // Declared before the plug-in, so it is destroyed after it. It is also gone when run returns,
    // which lets hostMain remove the connection by name.
    QSqlDatabase database;
    if (onServer) {
        database = QSqlDatabase::addDatabase(u"QPSQL"_qs, u"korva-host"_qs);
        erp::openErpServerDatabase(database, options.conninfo, options.userName,
                                   erp::erpLoginPassword());
    } else {
        ensureDatabase(options.databaseDir, options.createDemo);
        database = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"korva-host"_qs);
        erp::openErpDatabase(database, options.databaseDir, options.userName);
        erp::mapErpFilesIntoMemory(database);
    }
    // The company and the parameters belong to this session, so both are written on the connection
    // that the plug-in is given below.
    setSessionCompany(database, options.company);
    // The password stays with the host: the plug-in works on the adopted connection.
    writeHandOff(database, onServer
                               ? serverHandOff(options.conninfo, options.userName, options.language)
                               : filesHandOff(options.databaseDir, options.userName,
                                              erp::erpExtensionPath(), options.language));

    steps.handedOver(database);

    // Loaded only after the hand-off rows are written, so DBSync meets a session that is already
    // complete.
    PluginLibrary plugin(options.pluginPath);
    plugin.DBSync(database);
    steps.synchronised(database);
    int exitCode = 0;
    if (!plugin.hasConsultation()) {
        say(u"the plug-in does not export ex_consulta_materiais_nota_entrada yet: there is no "
            "screen to open"_qs);
        exitCode = 2;
    } else {
        // Capture and writer have to exist before the screen opens, because a modal screen is
        // already closed when openConsultation returns.
        std::unique_ptr<ScreenCapture> capture;
        if (!options.screenshotPath.isEmpty())
            capture = std::make_unique<ScreenCapture>(u"F_Consulta_Materiais_Nota_Entrada"_qs,
                                                      options.screenshotPath);
        // Both PDFs may be asked for in one run; one writer then gets the list, with the listing
        // first.
        QList<PrintoutWriter::Printout> printouts;
        if (!options.listingPdf.isEmpty())
            printouts.append({u"listing"_qs, options.listingPdf});
        if (!options.checkReportPdf.isEmpty())
            printouts.append({u"check-report"_qs, options.checkReportPdf});
        std::unique_ptr<PrintoutWriter> writer;
        if (!printouts.isEmpty())
            writer = std::make_unique<PrintoutWriter>(u"F_Consulta_Materiais_Nota_Entrada"_qs,
                                                      printouts);
        plugin.openConsultation(options.modal);
        // A modeless screen only opens in the call above, so the event loop has to run here to
        // keep it alive.
        if (!options.modal)
            exitCode = app.exec();
        if (capture) {
            // The exit code follows the saved picture and not the way the screen was closed. An
            // empty failure text means that nothing went wrong but the screen ended too early.
            if (capture->saved())
                say(u"saved the screen to %1"_qs.arg(options.screenshotPath));
            else
                say(capture->failure().isEmpty() ? u"the screen closed before it was saved"_qs
                                                 : capture->failure());
            exitCode = capture->saved() ? 0 : 1;
        }
        if (writer) {
            // Reports the files that were written even when another one failed; the exit code is 0
            // only if the writer succeeded as a whole.
            for (const QString& line : writer->written() + writer->failures())
                say(line);
            exitCode = writer->succeeded() ? 0 : 1;
        }
    }
    // Called only after a successful run and before LibExit, while the database is still open and
    // the plug-in still loaded.
    if (exitCode == 0)
        steps.screenClosed(database);
    plugin.LibExit();
    return exitCode;
}

} // namespace

// Uses stderr, so that standard output stays free of the host's messages.
void say(const QString& text) {
    std::fprintf(stderr, "korva-host: %s\n", qPrintable(text));
}

int hostMain(int argc, char** argv, HostSteps& steps) {
    // Must come before the QApplication, which reads the platform from the environment when it is
    // constructed.
    headlessForPdf(argc, argv);
    QApplication app(argc, argv);
    app.setApplicationName(u"korva-host"_qs);
    // Stays 1 when run throws, so each exception caught below ends as a failure.
    int exitCode = 1;
    try {
        exitCode = run(app, steps);
    } catch (const std::exception& e) {
        // The application is declared outside the try block and still lives here, which the
        // message box needs. The platform name is the one Qt really loaded, not the one asked for.
        FailureNotice(QGuiApplication::platformName(), app.arguments())
            .tell(QString::fromUtf8(e.what()));
    }
    // Comes after run, whose database handle is gone by now, also after an exception. Qt warns and
    // leaves queries unusable if a connection is removed while still in use.
    QSqlDatabase::removeDatabase(u"korva-host"_qs);
    return exitCode;
}
