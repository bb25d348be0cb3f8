#pragma once

#include <QString>

namespace erp {

class SqliteDatabase;

// Keeps a database role's password the only way the ERP database may: as a PBKDF2-HMAC-SHA256
// hash with a random salt (ErpLayout.h), in KORVA.ROLE_BANCO, where the extension's SET_ROLE
// checks it. The password itself is never stored.
class RoleStore {
public:
    // Sets (or replaces) the password of a role; the KORVA schema must be attached.
    static void setPassword(SqliteDatabase& db, const QString& role, const QString& password);
};

} // namespace erp
