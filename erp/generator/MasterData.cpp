/*
 * Fills the register tables one row at a time through RowSink and hands back, in MasterData, the
 * few values the invoices need afterwards. Fixed rows are copied from the catalog; the others are
 * made up with one shared Random that starts from a constant seed. Suppliers, customers, materials
 * and products draw from that single stream in turn, so adding, removing or reordering a draw
 * changes every generated value after it. Codes count up from 1 without gaps, which lets the
 * vectors in MasterData be indexed by code - 1.
 */
#include "MasterData.h"

#include "BrazilianDocuments.h"
#include "CompanyLogo.h"
#include "DemoCalendar.h"
#include "DemoCatalog.h"
#include "DemoScenarios.h"
#include "Random.h"
#include "RowTarget.h"

#include <cstdio>
#include <optional>

namespace erp::demo {

namespace {

using namespace std::string_view_literals;

// Draws once per digit instead of drawing one number, so leading zeros survive and the text is
// exactly count characters long. A count of 0 gives an empty text and draws nothing.
std::string digits(Random& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += char('0' + random.between(0, 9));
    return text;
}

// The leading 3 is fixed and seven digits are drawn: area code "47" gives the shape "(47)
// 3ddd-dddd".
std::string phone(Random& random, std::string_view areaCode) {
    std::string text = "(";
    text.append(areaCode).append(") 3").append(digits(random, 3));
    text.append("-").append(digits(random, 4));
    return text;
}

// A legal name out of an activity, a name core and a company suffix.
std::string partyName(Random& random, std::span<const std::string_view> activities) {
    return std::string(random.pick(activities)) + " " +
           std::string(random.pick(catalog::nameCores())) + " " +
           std::string(random.pick(catalog::companySuffixes()));
}

// The initials of a company for its logo: the first letters of its first two words.
QString initials(std::string_view tradeName) {
    // split() keeps empty parts and front() needs a character, so the name must begin with a word
    // and have single spaces between its first two. A name of one word gives one initial, since
    // mid() returns only what there is.
    const QStringList words = QString::fromUtf8(tradeName).split(QLatin1Char(' '));
    QString result;
    for (const QString& word : words.mid(0, 2))
        result += word.front().toUpper();
    return result;
}

} // namespace

// The registers' own chance: the same for every seed.
constexpr quint64 registersSeed = 0x4b4f525641;

// Each writer begins the stream anew, so two runs with the same scale produce the same registers.
// The target and the calendar are held by reference and must outlive the writer.
MasterDataWriter::MasterDataWriter(RowTarget& target, const DemoCalendar& calendar)
    : m_target(target)
    , m_random(std::make_unique<Random>(registersSeed))
    , m_calendar(calendar) {}

// Defined here because the header only declares Random, and a unique_ptr needs the complete type
// to destroy what it owns.
MasterDataWriter::~MasterDataWriter() = default;

// The scale adds one supplier per 4000 item lines, rounded down: 10000 lines give the fixed ones
// plus 30 plus 2. It is static, so the count can be asked for without writing anything.
int MasterDataWriter::supplierCount(qint64 scale) {
    return int(catalog::fixedSuppliers().size()) + 30 + int(scale / 4000);
}

// One material per 400 item lines on top of 400: a scale of 10000 gives 425. The scenario invoices
// name materials up to code 69, so the fixed part must not fall below that.
int MasterDataWriter::materialCount(qint64 scale) {
    return 400 + int(scale / 400);
}

// One customer per 20000 item lines on top of 30: a scale of 100000 gives 35. The scenario
// invoices refer to customers 1 to 3, which the fixed part covers at any scale from 0 up.
int MasterDataWriter::customerCount(qint64 scale) {
    return 30 + int(scale / 20000);
}

// The order matters twice: companies come before the assets and employees that carry their codes,
// and the steps that draw from m_random keep their sequence. Only the supplier, material and
// product steps fill vectors in data; for customers the count is enough.
MasterData MasterDataWriter::write(qint64 scale, const QString& userName) {
    MasterData data;
    writeCompanies();
    writeTaxTables();
    writeAccounting();
    writeEmployees(userName);
    writeWarehousesAndCategories();
    writeSuppliers(data, supplierCount(scale));
    writeCustomers(customerCount(scale));
    data.customerCount = customerCount(scale);
    writeMaterials(data, materialCount(scale));
    writeProducts(data);
    writeConfiguration();
    return data;
}

void MasterDataWriter::writeCompanies() {
    RowSink insert(m_target, "KORVA_FIS.EMPRESA",
                   "CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, CIDADE, UF, LOGOTIPO");
    for (const auto& company : catalog::companies()) {
        insert.bind(1, company.code);
        insert.bind(2, company.legalName);
        insert.bind(3, company.tradeName);
        insert.bind(4, documents::cnpj(company.cnpjRoot));
        insert.bind(5, company.city);
        insert.bind(6, company.state);
        // An empty array means no logo and ends up as NULL in the column. The second condition
        // wraps the bitmap made by the first, so the two must stay in this order; a company with a
        // plain logo passes through the first alone.
        QByteArray logo;
        if (company.logo != catalog::Company::Logo::None)
            logo = CompanyLogo::bitmap(initials(company.tradeName), company.bandColor);
        if (company.logo == catalog::Company::Logo::BehindGraphicHeader)
            logo = CompanyLogo::withGraphicHeader(logo);
        if (logo.isEmpty())
            insert.bindNull(7);
        else
            insert.bindBlob(7, logo.constData(), int(logo.size()));
        insert.execute();
    }
}

void MasterDataWriter::writeTaxTables() {
    RowSink taxation(m_target, "KORVA_FIS.TIPO_TRIBUTACAO", "CODIGO_TIPO_TRIBUTACAO, DESCRICAO");
    for (const auto& kind : catalog::taxationKinds()) {
        taxation.bind(1, kind.code);
        taxation.bind(2, kind.name);
        taxation.execute();
    }
    RowSink taxKind(m_target, "KORVA_FIS.TIPO_IMPOSTO", "CODIGO_TIPO_IMPOSTO, DESCRICAO");
    for (const auto& kind : catalog::taxKinds()) {
        taxKind.bind(1, kind.code);
        taxKind.bind(2, kind.name);
        taxKind.execute();
    }
    // The three situation tables differ only in their name and key column, so one routine serves
    // them all. Each call opens its own RowSink and releases it on return, before the next table
    // begins.
    const auto writeSituations = [this](const char* table, const char* codeColumn,
                                        std::span<const catalog::Situation> situations) {
        RowSink insert(m_target, std::string("KORVA_FIS.") + table,
                       std::string(codeColumn) + ", DESCRICAO, CODIGO_TIPO_TRIBUTACAO");
        for (const auto& situation : situations) {
            insert.bind(1, situation.code);
            insert.bind(2, situation.description);
            insert.bind(3, situation.taxation);
            insert.execute();
        }
    };
    writeSituations("SITUACAO_TRIBUTARIA", "CODIGO_SITUACAO_TRIBUTARIA", catalog::icmsSituations());
    writeSituations("SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI", catalog::ipiSituations());
    writeSituations("SITUACAO_TRIBUTARIA_PIS_COFINS", "CODIGO_SITUACAO_PIS_COFINS",
                    catalog::pisCofinsSituations());
}

void MasterDataWriter::writeAccounting() {
    RowSink costObject(m_target, "KORVA_GER.OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO, DESCRICAO");
    for (const auto& object : catalog::costObjects()) {
        costObject.bind(1, object.code);
        costObject.bind(2, object.description);
        costObject.execute();
    }
    RowSink account(m_target, "KORVA_GER.EMPENHO", "CODIGO_EMPENHO, DESCRICAO");
    for (const auto& entry : catalog::accounts()) {
        account.bind(1, entry.code);
        account.bind(2, entry.name);
        account.execute();
    }
    RowSink asset(m_target, "KORVA_FIS.BEM", "ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA");
    for (const auto& entry : catalog::assets()) {
        asset.bind(1, entry.id);
        asset.bind(2, entry.code);
        asset.bind(3, entry.description);
        asset.bind(4, entry.company);
        asset.execute();
    }
}

void MasterDataWriter::writeEmployees(const QString& userName) {
    RowSink employee(m_target, "KORVA_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO, NOME, USERNAME");
    RowSink company(m_target, "KORVA_RH.FUNCIONARIO_EMPRESA", "CODIGO_FUNCIONARIO, CODIGO_EMPRESA");
    // Converted once, ahead of the loop: the catalog entry marked as database user gets this name
    // in place of its own login, so the employee matches whoever the database is built for.
    const std::string user = userName.toUpper().toStdString();
    for (const auto& entry : catalog::employees()) {
        employee.bind(1, entry.code);
        employee.bind(2, entry.name);
        if (entry.databaseUser)
            employee.bind(3, user);
        else
            employee.bind(3, entry.login);
        employee.execute();
        // One row per company the employee works for; an empty list leaves the employee without
        // any.
        for (int code : entry.companies) {
            company.bind(1, entry.code);
            company.bind(2, code);
            company.execute();
        }
    }
}

void MasterDataWriter::writeWarehousesAndCategories() {
    RowSink warehouse(m_target, "KORVA_MAT.ALMOXARIFADO", "CODIGO_ALMOXARIFADO, NOME, ATIVO");
    for (const auto& entry : catalog::warehouses()) {
        warehouse.bind(1, entry.code);
        warehouse.bind(2, entry.name);
        warehouse.bind(3, entry.active ? 1 : 0);
        warehouse.execute();
    }
    RowSink category(
        m_target, "KORVA_MAT.CATEGORIA_NOTA_ENTRADA",
        "SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, DEVOLUCAO, INFORMAR_EQUIPAMENTO_ITEM");
    for (const auto& entry : catalog::categories()) {
        category.bind(1, entry.code);
        category.bind(2, entry.description);
        category.bind(3, entry.customerReturn ? 1 : 0);
        category.bind(4, entry.namesAsset ? 1 : 0);
        category.execute();
    }
}

// Codes up to the size of the fixed list take their supplier from the catalog and draw nothing;
// later codes are generated. Both kinds then share the same binding code, so a new column has to
// be filled in for each. A count below the fixed list's size simply cuts that list short.
void MasterDataWriter::writeSuppliers(MasterData& data, int count) {
    RowSink insert(m_target, "KORVA_MAT.FORNECEDOR",
                   "CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ENDERECO, NUMERO, BAIRRO, "
                   "CIDADE, UF, FONE, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, "
                   "CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE, ATIVO");
    const auto fixed = catalog::fixedSuppliers();
    // Bank codes are text, because as numbers "001" would lose its zeros.
    static constexpr std::array banks{"001"sv, "033"sv, "104"sv, "237"sv,
                                      "341"sv, "748"sv, "756"sv};
    for (int code = 1; code <= count; ++code) {
        catalog::Supplier supplier;
        std::string name, root, number, phoneNumber, agency, agencyDigit, account, accountDigit;
        if (code <= int(fixed.size())) {
            supplier = fixed[std::size_t(code - 1)];
        } else {
            // Generated suppliers: about a quarter without bank data, and digits now and then
            // missing, as a register typed in over the years has them.
            const auto& city = m_random->pick(catalog::cities());
            name = partyName(*m_random, catalog::supplierActivities());
            // Eight digits for the company and 0001 for its head office make twelve; a complete
            // CNPJ has two check digits more.
            root = digits(*m_random, 8) + "0001";
            number = std::to_string(m_random->between(10, 9999));
            phoneNumber = phone(*m_random, city.areaCode);
            supplier.legalName = name;
            supplier.tradeName = {};
            supplier.cnpjRoot = root;
            supplier.street = m_random->pick(catalog::streets());
            supplier.number = number;
            supplier.district = m_random->pick(catalog::districts());
            supplier.city = city.name;
            supplier.state = city.state;
            supplier.phone = phoneNumber;
            // The conditions are nested, so a digit never appears without the agency or account it
            // belongs to. Overall about 75% of the generated suppliers have bank data, 0.75 x 0.6
            // = 45% an agency digit and 0.75 x 0.8 = 60% an account digit. A failed chance also
            // skips the draws inside it, which shifts the stream for the suppliers that follow.
            if (m_random->chance(0.75)) {
                agency = digits(*m_random, 4);
                supplier.bank = m_random->pick(std::span<const std::string_view>(banks));
                supplier.agency = agency;
                if (m_random->chance(0.6)) {
                    // A check digit may be the letter X, here about one time in ten, which is why
                    // these columns are bound as text.
                    agencyDigit = m_random->chance(0.1) ? "X" : digits(*m_random, 1);
                    supplier.agencyDigit = agencyDigit;
                }
                account = digits(*m_random, int(m_random->between(5, 8)));
                supplier.account = account;
                if (m_random->chance(0.8)) {
                    accountDigit = m_random->chance(0.1) ? "X" : digits(*m_random, 1);
                    supplier.accountDigit = accountDigit;
                }
            }
        }
        insert.bind(1, code);
        insert.bind(2, supplier.legalName);
        // Generated suppliers have no trade name; it is stored as NULL, not as an empty text.
        if (supplier.tradeName.empty())
            insert.bindNull(3);
        else
            insert.bind(3, supplier.tradeName);
        insert.bind(4, documents::cnpj(supplier.cnpjRoot));
        insert.bind(5, supplier.street);
        insert.bind(6, supplier.number);
        insert.bind(7, supplier.district);
        insert.bind(8, supplier.city);
        insert.bind(9, supplier.state);
        insert.bind(10, supplier.phone);
        insert.bind(11, supplier.bank);
        insert.bind(12, supplier.agency);
        insert.bind(13, supplier.agencyDigit);
        insert.bind(14, supplier.account);
        insert.bind(15, supplier.accountDigit);
        // Codes 23, 46, 69 and so on are inactive. The rule rests on the code alone, so it uses no
        // draw and stays the same at every scale.
        insert.bind(16, code % 23 == 0 ? 0 : 1);
        insert.execute();
        // Inactive suppliers are added too: leaving one out would shift the index of all those
        // after it.
        data.suppliers.push_back(
            {std::string(supplier.state), documents::cnpjDigits(supplier.cnpjRoot)});
    }
}

void MasterDataWriter::writeCustomers(int count) {
    RowSink insert(m_target, "KORVA_FIN.CLIENTE",
                   "CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, FONE");
    for (int code = 1; code <= count; ++code) {
        // Customer 1 has a set name and the first catalog city, so invoices can count on it; its
        // tax number, address and phone are still drawn. The two choices made for it skip their
        // draws.
        const auto& city = code == 1 ? catalog::cities()[0] : m_random->pick(catalog::cities());
        insert.bind(1, code);
        insert.bind(2, code == 1 ? std::string("SUPERMERCADO BOM PREÇO LTDA")
                                 : partyName(*m_random, catalog::customerActivities()));
        insert.bind(3, documents::cnpj(digits(*m_random, 8) + "0001"));
        insert.bind(4, m_random->pick(catalog::streets()));
        insert.bind(5, std::to_string(m_random->between(10, 4999)));
        insert.bind(6, m_random->pick(catalog::districts()));
        insert.bind(7, city.name);
        insert.bind(8, city.state);
        insert.bind(9, phone(*m_random, city.areaCode));
        insert.execute();
    }
}

void MasterDataWriter::writeMaterials(MasterData& data, int count) {
    RowSink insert(m_target, "KORVA_MAT.MATERIAL",
                   "CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, ATIVO");
    for (int code = 1; code <= count; ++code) {
        // Name, unit, price range and divisibility all come from the same family, so they agree
        // with each other. Two materials may end up with the same name; only the code tells them
        // apart.
        const auto& family = m_random->pick(catalog::materialFamilies());
        const std::string name =
            std::string(family.name) + " " + std::string(m_random->pick(family.variants));
        const double price = m_random->amount(family.lowPrice, family.highPrice, 2);
        insert.bind(1, code);
        insert.bind(2, name);
        insert.bind(3, family.unit);
        // Codes 37, 74, 111 and so on are inactive, again without using a draw.
        insert.bind(4, code % 37 == 0 ? 0 : 1);
        insert.execute();
        // The price is not a column of the material table: it lives only here, for the invoices to
        // start from.
        data.materials.push_back({std::string(family.unit), price, family.fractional});
    }
}

void MasterDataWriter::writeProducts(MasterData& data) {
    RowSink insert(m_target, "KORVA_VEN.PRODUTO",
                   "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA");
    // One sequence runs through the fixed and the generated products, so productPrices[sequence -
    // 1] is right for both. As with materials, the price is not written to the table.
    int sequence = 0;
    for (const auto& product : catalog::fixedProducts()) {
        insert.bind(1, ++sequence);
        insert.bind(2, product.code);
        insert.bind(3, product.description);
        insert.bind(4, product.unit);
        insert.execute();
        data.productPrices.push_back(product.price);
    }
    // More products, coded as the sales department does: family prefix and model number.
    for (int model = 1; model <= 30; ++model) {
        // Every fourth model is a kit, 7 of the 30. Model 4 becomes "KIT-04C" with unit KIT, and
        // model 5 becomes "PA-5005" with unit UN.
        const bool kit = model % 4 == 0;
        char code[16];
        // Both formats take exactly one int, so a single argument list serves either. The longest
        // code has seven characters, well within the buffer.
        std::snprintf(code, sizeof code, kit ? "KIT-%02dC" : "PA-%d", kit ? model : 5000 + model);
        const std::string description = std::string(m_random->pick(catalog::productFamilies())) +
                                        " MODELO " + std::to_string(model);
        insert.bind(1, ++sequence);
        insert.bind(2, code);
        insert.bind(3, kit ? "KIT DE MONTAGEM - " + description : description);
        insert.bind(4, kit ? "KIT" : "UN");
        insert.execute();
        data.productPrices.push_back(m_random->amount(25, 1400, 2));
    }
}

void MasterDataWriter::writeConfiguration() {
    RowSink insert(m_target, "KORVA.CONFIG_KORVA",
                   "CODIGO_CONFIG, NOME_SISTEMA, UTILIZA_OBJETO_CUSTO_ENTRADA, "
                   "DATA_SISTEMA_CUSTO_NE, DATA_FECHAMENTO_CONTABIL");
    insert.bind(1, 1);
    insert.bind(2, "KORVA ERP");
    insert.bind(3, 0);
    // Both dates are derived from closedPeriodDays, so changing it moves the two together and
    // keeps the 360 between their arguments.
    insert.bind(4, m_calendar.day(closedPeriodDays + 360));
    insert.bind(5, m_calendar.day(closedPeriodDays));
    insert.execute();
}

} // namespace erp::demo
