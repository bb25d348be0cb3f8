// korva-host: a stand-in for the ERP application that hosts the plug-in. It opens the ERP
// database, hands its connection parameters over through the session table, loads the
// plug-in, synchronises it, opens the consultation screen and releases the plug-in. Without
// a display it can save a picture of the screen or write its two printouts as PDF.

#include "ErpConnection.h"
#include "ErpLayout.h"
#include "Exception.h"
#include "FailureNotice.h"
#include "HandOff.h"
#include "InvoicePosting.h"
#include "PluginLibrary.h"
#include "PrintoutWriter.h"
#include "ScreenCapture.h"
#include "StepBarrier.h"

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

struct HostOptions {
    QString databaseDir; // SQLite
    QString conninfo;    // PostgreSQL: libpq words without user or password
    QString userName;
    QString pluginPath;
    QString screenshotPath;
    QString listingPdf;
    QString checkReportPdf;
    QString barrierDir;
    qint64 postInvoice = -1;
    int language = 1;
    int company = 1;
    bool modal = true;
    bool createDemo = false; // make the demo database when the folder holds none
};

void say(const QString& text) {
    std::fprintf(stderr, "korva-host: %s\n", qPrintable(text));
}

QString absolute(const QString& path) {
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// The PDF flags need no display: without a platform chosen, nothing is shown at all.
void headlessForPdf(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--listing-pdf") || argument.startsWith("--check-report-pdf")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
    }
}

HostOptions parseOptions(const QApplication& app) {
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
    const QCommandLineOption postInvoice(
        u"post-invoice"_qs,
        u"After the screen, post the invoice of that key through the ERP's online accounting; "
        "a refusal has its inconsistencies recorded, listed (their count is printed) and "
        "cleared, as the plug-in's error dialog does."_qs,
        u"KEY"_qs);
    const QCommandLineOption barrier(
        u"barrier"_qs,
        u"Line several hosts up (tests): after handing over and after posting, write "
        "DIR/<pid>.<step> and wait for DIR/go.<step> (hand-off, posting), then print what "
        "this session sees."_qs,
        u"DIR"_qs);
    parser.addOptions({db, language, company, modeless, createDemo, user, plugin, screenshot,
                       listingPdf, checkReportPdf, postInvoice, barrier});
    parser.process(app);

    HostOptions options;
    const QString dbValue = parser.value(db);
    if (dbValue.startsWith(u"sqlite:"_qs)) {
        options.databaseDir = QDir(dbValue.mid(7)).absolutePath();
    } else if (dbValue.startsWith(u"postgres:"_qs)) {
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
    options.listingPdf = absolute(parser.value(listingPdf));
    options.checkReportPdf = absolute(parser.value(checkReportPdf));
    options.barrierDir = absolute(parser.value(barrier));
    if (parser.isSet(postInvoice)) {
        options.postInvoice = parser.value(postInvoice).toLongLong(&isNumber);
        if (!isNumber || options.postInvoice <= 0)
            throw Exception(u"--post-invoice must be an invoice key"_qs);
    }
    const bool writesPdf = !options.listingPdf.isEmpty() || !options.checkReportPdf.isEmpty();
    if (writesPdf && !options.screenshotPath.isEmpty())
        throw Exception(
            u"--screenshot cannot be combined with --listing-pdf or --check-report-pdf"_qs);
    if (!options.screenshotPath.isEmpty() || writesPdf)
        options.modal = true;
    return options;
}

// The demo database is made only when asked for (run.sh's first run), with the ERP tool's own
// progress output: a mistyped folder must not open the screen on invented data. A folder
// that holds schema files without the main file holds a damaged database, not none.
void ensureDatabase(const QString& dir, bool createDemo) {
    const QString mainFile = dir + u'/' + QString::fromUtf8(erp::layout::mainFile);
    if (QFileInfo::exists(mainFile))
        return;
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
    init.setProcessChannelMode(QProcess::ForwardedChannels);
    init.start(QStringLiteral(KORVA_ERP_TOOL_BUILD_PATH), {u"init"_qs, u"--sqlite"_qs, dir});
    if (!init.waitForFinished(-1) || init.exitStatus() != QProcess::NormalExit ||
        init.exitCode() != 0)
        throw Exception(u"creating the demo database in %1 failed"_qs.arg(dir));
}

// Posts the invoice and says how it went. Throws Exception when the posting fails otherwise.
void post(QSqlDatabase& database, qint64 invoice, const StepBarrier& barrier) {
    const InvoicePosting::Outcome outcome = InvoicePosting::post(database, invoice, barrier);
    if (!outcome.refused) {
        say(u"invoice %1 posted"_qs.arg(invoice));
        return;
    }
    QStringList keys;
    for (const qint64 key : outcome.invoices)
        keys << QString::number(key);
    say(u"invoice %1 refused by the online accounting: %2 inconsistencies listed, of invoices "
        "[%3]"_qs.arg(invoice)
            .arg(outcome.listed)
            .arg(keys.join(u' ')));
}

int run(QApplication& app) {
    const HostOptions options = parseOptions(app);
    const bool onServer = !options.conninfo.isEmpty();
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
    setSessionCompany(database, options.company);
    // The password stays with the host: the plug-in works on the adopted connection.
    writeHandOff(database, onServer
                               ? serverHandOff(options.conninfo, options.userName, options.language)
                               : filesHandOff(options.databaseDir, options.userName,
                                              erp::erpExtensionPath(), options.language));

    const StepBarrier barrier(options.barrierDir);
    barrier.reach(u"hand-off"_qs);
    if (barrier.isActive())
        say(u"hand-off rows this session sees: %1"_qs.arg(handOffRowsSeen(database)));

    PluginLibrary plugin(options.pluginPath);
    plugin.DBSync(database);
    if (barrier.isActive())
        say(u"hand-off rows left after DBSync: %1"_qs.arg(handOffRowsSeen(database)));
    int exitCode = 0;
    if (!plugin.hasConsultation()) {
        say(u"the plug-in does not export ex_consulta_materiais_nota_entrada yet: there is no "
            "screen to open"_qs);
        exitCode = 2;
    } else {
        std::unique_ptr<ScreenCapture> capture;
        if (!options.screenshotPath.isEmpty())
            capture = std::make_unique<ScreenCapture>(u"F_Consulta_Materiais_Nota_Entrada"_qs,
                                                      options.screenshotPath);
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
        if (!options.modal)
            exitCode = app.exec();
        if (capture) {
            if (capture->saved())
                say(u"saved the screen to %1"_qs.arg(options.screenshotPath));
            else
                say(capture->failure().isEmpty() ? u"the screen closed before it was saved"_qs
                                                 : capture->failure());
            exitCode = capture->saved() ? 0 : 1;
        }
        if (writer) {
            for (const QString& line : writer->written() + writer->failures())
                say(line);
            exitCode = writer->succeeded() ? 0 : 1;
        }
    }
    if (exitCode == 0 && options.postInvoice > 0)
        post(database, options.postInvoice, barrier);
    plugin.LibExit();
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    headlessForPdf(argc, argv);
    QApplication app(argc, argv);
    app.setApplicationName(u"korva-host"_qs);
    int exitCode = 1;
    try {
        exitCode = run(app);
    } catch (const std::exception& e) {
        FailureNotice(QGuiApplication::platformName(), app.arguments())
            .tell(QString::fromUtf8(e.what()));
    }
    QSqlDatabase::removeDatabase(u"korva-host"_qs);
    return exitCode;
}
