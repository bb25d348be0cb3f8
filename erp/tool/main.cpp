#include "InitCommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-erp"));
    return erp::InitCommand::run(QCoreApplication::arguments());
}
