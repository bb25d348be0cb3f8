#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>

// Brazilian document numbers with valid check digits, so that the demo's CGCs and access keys
// pass the checks a tax officer's software would make.
namespace erp::demo::documents {

// The fourteen digits of a CNPJ from its first twelve.
std::string cnpjDigits(std::string_view root);
// The same as printed: 12.345.678/0001-95.
std::string cnpj(std::string_view root);

// The 44-digit access key of an electronic invoice (model 55).
std::string accessKey(int stateCode, int year, int month, std::string_view cnpjDigits, int series,
                      qint64 number, qint64 randomCode);

} // namespace erp::demo::documents
