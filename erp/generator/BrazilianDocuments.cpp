/*
 * Builds document numbers as digit strings and closes them with modulo-11 check digits. Input must
 * be plain digits, since characters are turned into values by subtracting '0'.
 */
#include "BrazilianDocuments.h"

#include <cstdio>

namespace erp::demo::documents {

namespace {

// Modulo-11 check digit with weights 2..9 from the right, as CNPJ and access keys use it.
int modulo11(std::string_view digits) {
    int sum = 0;
    int weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

std::string zeroPadded(qint64 value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
    return buffer;
}

} // namespace

std::string cnpjDigits(std::string_view root) {
    std::string digits(root);
    digits += char('0' + modulo11(digits));
    // The second digit also covers the first. For 123456780001 the sum is 222, rest 2, digit 9;
    // with the 9 appended it is 237, rest 6, digit 5.
    digits += char('0' + modulo11(digits));
    return digits;
}

std::string cnpj(std::string_view root) {
    const std::string d = cnpjDigits(root);
    return d.substr(0, 2) + '.' + d.substr(2, 3) + '.' + d.substr(5, 3) + '/' + d.substr(8, 4) +
           '-' + d.substr(12, 2);
}

std::string accessKey(int stateCode, int year, int month, std::string_view cnpjDigits, int series,
                      qint64 number, qint64 randomCode) {
    // The parts add up to 43 digits if cnpjDigits has fourteen. zeroPadded() never shortens a
    // value, hence the remainders on year, number and random code.
    std::string key = zeroPadded(stateCode, 2) + zeroPadded(year % 100, 2) + zeroPadded(month, 2) +
                      std::string(cnpjDigits) + "55" + zeroPadded(series, 3) +
                      zeroPadded(number % 1000000000, 9) + "1" +
                      zeroPadded(randomCode % 100000000, 8);
    key += char('0' + modulo11(key));
    return key;
}

} // namespace erp::demo::documents
