/*
 * Derives a hash from the password and a fresh system-random salt, then stores both with the
 * algorithm and iteration count, so a later check can repeat the derivation.
 */
#include "RoleStore.h"

#include "ErpLayout.h"
#include "Pbkdf2.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"

#include <QRandomGenerator>

#include <vector>

namespace erp {

void RoleStore::setPassword(SqliteDatabase& db, const QString& role, const QString& password) {
    // The salt is made of whole 32-bit words, so roleSaltBytes must be a multiple of 4 to be met
    // in full.
    std::vector<quint32> words(layout::roleSaltBytes / sizeof(quint32));
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const std::string salt(reinterpret_cast<const char*>(words.data()),
                           words.size() * sizeof(quint32));
    const auto hash = crypto::pbkdf2HmacSha256(password.toStdString(), salt,
                                               layout::roleHashIterations, crypto::Digest().size());

    SqliteStatement insert(db, "INSERT OR REPLACE INTO KORVA.ROLE_BANCO (ROLE, ALGORITMO,"
                               " ITERACOES, SALT, HASH) VALUES (?1, ?2, ?3, ?4, ?5)");
    // Upper case makes differently typed names the same role.
    insert.bind(1, role.toUpper().toStdString());
    insert.bind(2, layout::roleHashAlgorithm);
    insert.bind(3, layout::roleHashIterations);
    insert.bindBlob(4, salt.data(), int(salt.size()));
    insert.bindBlob(5, hash.data(), int(hash.size()));
    insert.execute();
}

} // namespace erp
