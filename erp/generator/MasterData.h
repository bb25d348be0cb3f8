#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace erp {
class Random;
class RowTarget;
} // namespace erp

namespace erp::demo {

class DemoCalendar;

// What the invoices need to know of the registers: per code (index code - 1), a material's unit
// and usual price, a supplier's state and CNPJ digits, a product's price.
struct MasterData {
    struct Material {
        std::string unit;
        double price = 0;
        bool fractional = false;
    };
    struct Supplier {
        std::string state;
        std::string cnpjDigits;
    };
    std::vector<Material> materials;
    std::vector<Supplier> suppliers;
    std::vector<double> productPrices;
    int customerCount = 0;
};

// Writes the registers of the demo data: the fixed catalog (companies with their logos,
// warehouses, categories, tax tables, cost objects, accounts, assets, employees, the first
// suppliers and products, the configuration row) and the generated suppliers, customers and
// materials, whose number grows with the scale. The registers draw on a chance of their own,
// not on the seed, so that every seed shares them (and the fixed invoices that use them); a
// larger scale adds registers after the same first ones.
class MasterDataWriter {
public:
    MasterDataWriter(RowTarget& target, const DemoCalendar& calendar);
    ~MasterDataWriter();

    // scale: item lines the database is built for; userName: the database user, an employee
    // of companies 1 and 2.
    MasterData write(qint64 scale, const QString& userName);

    static int supplierCount(qint64 scale);
    static int materialCount(qint64 scale);
    static int customerCount(qint64 scale);

private:
    void writeCompanies();
    void writeTaxTables();
    void writeAccounting();
    void writeEmployees(const QString& userName);
    void writeWarehousesAndCategories();
    void writeSuppliers(MasterData& data, int count);
    void writeCustomers(int count);
    void writeMaterials(MasterData& data, int count);
    void writeProducts(MasterData& data);
    void writeConfiguration();

    RowTarget& m_target;
    std::unique_ptr<Random> m_random;
    const DemoCalendar& m_calendar;
};

} // namespace erp::demo
