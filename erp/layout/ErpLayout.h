#pragma once

#include <array>
#include <string_view>

// The shape of an ERP stand-in database on SQLite: a directory holding the main file that a
// connection opens and one file per ERP schema, attached under the schema's name so that
// statements write KORVA_MAT.NOTA_ENTRADA as on the customer's server. Plain C++ so that the
// loadable extension can share it without Qt.
namespace erp::layout {

// The file a connection opens; it holds no ERP object of its own, only the build record.
inline constexpr std::string_view mainFile = "korva.db";

struct SchemaFile {
    std::string_view schema; // the name the file is attached under
    std::string_view file;   // file name inside the database directory
};

// One file per schema, named after the schema in lower case, except KORVA: "korva.db" is
// already the main file, and attaching one file twice on a connection makes its two pagers
// lock each other out on commit.
inline constexpr std::array<SchemaFile, 7> schemaFiles{{
    {"KORVA", "korva_base.db"},
    {"KORVA_FIS", "korva_fis.db"},
    {"KORVA_MAT", "korva_mat.db"},
    {"KORVA_FIN", "korva_fin.db"},
    {"KORVA_GER", "korva_ger.db"},
    {"KORVA_VEN", "korva_ven.db"},
    {"KORVA_RH", "korva_rh.db"},
}};

// The database role of the library's users; its password is a setting, stored only hashed.
inline constexpr std::string_view roleName = "KORVA_USER";

// How the role's password is hashed: PBKDF2 with HMAC-SHA-256, a random salt per database.
inline constexpr std::string_view roleHashAlgorithm = "PBKDF2-HMAC-SHA256";
inline constexpr int roleHashIterations = 20000;
inline constexpr int roleSaltBytes = 16;

} // namespace erp::layout
