/*
 * Runs add-operator when that is the first argument and leaves every other command line to init,
 * which rejects unknown command words.
 */
#include "AddOperatorCommand.h"
#include "InitCommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-erp"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("add-operator"))
        return erp::AddOperatorCommand::run(arguments);
    return erp::InitCommand::run(arguments);
}
