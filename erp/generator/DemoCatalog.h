#pragma once

#include <optional>
#include <span>
#include <string_view>

// The fixed registers of the demo data: what every generated database holds whatever its seed
// and scale, and the word lists the generated registers draw their names from. Texts are UTF-8.
namespace erp::demo::catalog {

struct Company {
    int code;
    std::string_view legalName;
    std::string_view tradeName;
    std::string_view cnpjRoot; // the twelve digits before the check digits
    std::string_view city;
    std::string_view state;
    double internalIcmsRate; // percent
    enum class Logo { Plain, BehindGraphicHeader, None } logo;
    unsigned bandColor; // 0xRRGGBB of the logo's band
};
std::span<const Company> companies();
const Company& company(int code);

struct Warehouse {
    int code;
    std::string_view name;
    bool active;
};
std::span<const Warehouse> warehouses();

struct Category {
    int code;
    std::string_view description;
    bool customerReturn; // DEVOLUCAO
    bool namesAsset;     // INFORMAR_EQUIPAMENTO_ITEM
    int intrastateCfop;  // the interstate CFOP is this plus 1000
    int account;         // CODIGO_EMPENHO its goods are booked on
};
std::span<const Category> categories();
const Category& category(int code);

struct Situation {
    std::string_view code;
    std::string_view description;
    int taxation; // 1 taxed, 2 exempt, 3 other
};
std::span<const Situation> icmsSituations();
std::span<const Situation> ipiSituations();
std::span<const Situation> pisCofinsSituations();
// The taxation kind of a situation code in one of the lists above.
int taxationOf(std::span<const Situation> situations, std::string_view code);

struct Named {
    int code;
    std::string_view name;
};
std::span<const Named> taxationKinds(); // TIPO_TRIBUTACAO
std::span<const Named> taxKinds();      // TIPO_IMPOSTO
std::span<const Named> accounts();      // EMPENHO

struct CostObject {
    int code;
    std::optional<std::string_view> description;
};
std::span<const CostObject> costObjects();

struct Asset {
    int id;
    int code;
    std::optional<std::string_view> description;
    int company;
};
std::span<const Asset> assets();

struct Supplier {
    std::string_view legalName;
    std::string_view tradeName;
    std::string_view cnpjRoot; // the twelve digits before the check digits
    std::string_view street;
    std::string_view number;
    std::string_view district;
    std::string_view city;
    std::string_view state;
    std::string_view phone;
    std::optional<std::string_view> bank;
    std::optional<std::string_view> agency;
    std::optional<std::string_view> agencyDigit;
    std::optional<std::string_view> account;
    std::optional<std::string_view> accountDigit;
};
// Suppliers 1 to N, whose bank data and states the fixed invoices rely on.
std::span<const Supplier> fixedSuppliers();

struct Product {
    std::string_view code;
    std::string_view description;
    std::string_view unit;
    double price;
};
// Products 1 to N; their codes are text.
std::span<const Product> fixedProducts();

struct Employee {
    int code;
    std::string_view name;
    bool databaseUser;                     // logs in as the database user the database is built for
    std::optional<std::string_view> login; // otherwise its own login, if any
    std::span<const int> companies;
};
std::span<const Employee> employees();

// Word lists for generated names.
struct MaterialFamily {
    std::string_view name;
    std::string_view unit;
    double lowPrice;
    double highPrice;
    bool fractional; // sold by weight or length
    std::span<const std::string_view> variants;
};
std::span<const MaterialFamily> materialFamilies();
std::span<const std::string_view> supplierActivities();
std::span<const std::string_view> customerActivities();
std::span<const std::string_view> nameCores();
std::span<const std::string_view> companySuffixes();
std::span<const std::string_view> productFamilies();
std::span<const std::string_view> streets();
std::span<const std::string_view> districts();
std::span<const std::string_view> returnReasons();
std::span<const std::string_view> invoiceNotes();

struct City {
    std::string_view name;
    std::string_view state;
    std::string_view areaCode;
};
std::span<const City> cities();

// IBGE code of a state, the first two digits of an electronic invoice's access key.
int stateCode(std::string_view state);

} // namespace erp::demo::catalog
