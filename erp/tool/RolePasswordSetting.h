#pragma once

#include <QString>

namespace erp {

// The password of the database role KORVA_USER, a setting kept outside the repository: the
// environment variable KORVA_ROLE_PASSWORD, else the key rolePassword of the section
// [database] in $XDG_CONFIG_HOME/korva/korva.ini (~/.config by default).
class RolePasswordSetting {
public:
    enum class Source { Environment, File, Generated };
    struct Password {
        QString text;
        Source source;
    };

    static QString iniPath();

    // The configured password; when none is configured, a new random one of 29 capital letters
    // and digits, written to the INI file readable by its owner only.
    static Password obtain();

    // The password of the database user's login on a PostgreSQL server: the environment
    // variable KORVA_PASSWORD, else the key password of [database] in the same INI file;
    // empty when neither is set (the login then keeps whatever password it has).
    static QString loginPassword();
};

} // namespace erp
