/*
 * Holds the fixed rows and word lists of the demo data as constexpr arrays and hands them out as
 * read-only spans. The arrays are private to this file and have static storage, so callers get
 * views that stay valid for the whole run, with no copying and no set-up order to observe. Lookups
 * by code share one linear search that expects the code to exist. The lists refer to each other by
 * plain numbers: categories to accounts, situations to taxation kinds, assets and employees to
 * companies. The compiler checks none of these links, so a code has to be changed at both ends.
 */
#include "DemoCatalog.h"

#include <QtGlobal>

#include <algorithm>
#include <array>

namespace erp::demo::catalog {

using namespace std::string_view_literals;

namespace {

// Returns the first item whose given field equals the key, walking the list from its start, so
// codes must be unique within a list. T is deduced from the span, which is why callers pass the
// result of an accessor such as companies(): a bare std::array would not match the parameter. The
// reference returned points into the list itself.
template <typename T, typename Key>
const T& find(std::span<const T> items, Key key, Key T::*field) {
    const auto it =
        std::find_if(items.begin(), items.end(), [&](const T& item) { return item.*field == key; });
    // There is no not-found result. An unknown key stops a build with assertions here, and the
    // dereference below relies on a match.
    Q_ASSERT(it != items.end());
    return *it;
}

// All three logo forms occur: a plain bitmap for companies 1 and 4, one behind the graphic header
// for 2, and none for 3, whose band colour is left at 0. In a CNPJ the first eight digits name the
// firm and the next four the branch, so 482137700001 is branch 0001 of 48213770. Two entries of
// supplierList share those eight digits and must follow if they change.
constexpr std::array companyList{
    Company{1, "Korva Indústria Metalúrgica Ltda", "KORVA METALÚRGICA", "482137700001", "JOINVILLE",
            "SC", 17.0, Company::Logo::Plain, 0x1F3A93},
    Company{2, "Comércio Sul Distribuidora de Peças S.A.", "COMÉRCIO SUL", "075812040001",
            "PORTO ALEGRE", "RS", 17.0, Company::Logo::BehindGraphicHeader, 0x1E7B45},
    Company{3, "Agropecuária Vale Verde Ltda", "VALE VERDE", "316409580001", "RIO VERDE", "GO",
            19.0, Company::Logo::None, 0},
    Company{4, "Transportes Serra Azul Ltda", "SERRA AZUL", "150983270001", "CURITIBA", "PR", 19.5,
            Company::Logo::Plain, 0x8E2A2A},
};

// Warehouses 4 and 6 are inactive, so both states of the flag occur in the data.
constexpr std::array warehouseList{
    Warehouse{1, "ALMOXARIFADO CENTRAL", true},
    Warehouse{2, "ALMOXARIFADO DE MANUTENÇÃO", true},
    Warehouse{3, "ALMOXARIFADO FILIAL PORTO ALEGRE", true},
    Warehouse{4, "DEPÓSITO DE EMBALAGENS", false},
    Warehouse{5, "ALMOXARIFADO DE EPI", true},
    Warehouse{6, "ALMOXARIFADO DE OBSOLETOS", false},
    Warehouse{7, "ALMOXARIFADO FAZENDA", true},
};

// The last column must name a code that accountList also holds. The column before it is the CFOP
// within the state: category 1 has 1101, which becomes 1101 + 1000 = 2101 across a state border.
// Categories 5 and 6 are the customer returns, 3 and 4 those that name an asset; no category is
// both.
constexpr std::array categoryList{
    Category{1, "COMPRA PARA INDUSTRIALIZAÇÃO", false, false, 1101, 31101},
    Category{2, "COMPRA PARA USO E CONSUMO", false, false, 1556, 31201},
    Category{3, "COMPRA DE ATIVO IMOBILIZADO", false, true, 1551, 13201},
    Category{4, "SERVIÇOS DE MANUTENÇÃO DE EQUIPAMENTOS", false, true, 1933, 31301},
    Category{5, "DEVOLUÇÃO DE VENDA", true, false, 1202, 41101},
    Category{6, "DEVOLUÇÃO DE MERCADORIA EM CONSIGNAÇÃO", true, false, 1918, 41101},
    Category{7, "TRANSFERÊNCIA ENTRE FILIAIS", false, false, 1152, 11301},
    Category{8, "COMPRA PARA REVENDA", false, false, 1102, 11301},
};

// Codes are text because their leading zeros count: 00 as a number would shrink to 0. The last
// column sorts each code into a taxation kind: 00, 10 and 20 are taxed, 40 and 41 exempt, and the
// remaining four other.
constexpr std::array icmsSituationList{
    Situation{"00", "TRIBUTADA INTEGRALMENTE", 1},
    Situation{"10", "TRIBUTADA E COM COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA", 1},
    Situation{"20", "COM REDUÇÃO DE BASE DE CÁLCULO", 1},
    Situation{"40", "ISENTA", 2},
    Situation{"41", "NÃO TRIBUTADA", 2},
    Situation{"50", "SUSPENSÃO", 3},
    Situation{"51", "DIFERIMENTO", 3},
    Situation{"60", "ICMS COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA", 3},
    Situation{"90", "OUTRAS", 3},
};

// Only 00 has kind 1. Code 01 is worded as taxed, but at a rate of zero, and has kind 2 like the
// exempt entries.
constexpr std::array ipiSituationList{
    Situation{"00", "ENTRADA COM RECUPERAÇÃO DE CRÉDITO", 1},
    Situation{"01", "ENTRADA TRIBUTADA COM ALÍQUOTA ZERO", 2},
    Situation{"02", "ENTRADA ISENTA", 2},
    Situation{"03", "ENTRADA NÃO TRIBUTADA", 2},
    Situation{"04", "ENTRADA IMUNE", 2},
    Situation{"05", "ENTRADA COM SUSPENSÃO", 3},
    Situation{"49", "OUTRAS ENTRADAS", 3},
};

// Code 50 has kind 1 here but kind 3 in icmsSituationList, so a situation code means nothing
// without the list it comes from. As with IPI, the zero-rate code, here 73, has kind 2.
constexpr std::array pisCofinsSituationList{
    Situation{"50", "OPERAÇÃO COM DIREITO A CRÉDITO - RECEITA TRIBUTADA NO MERCADO INTERNO", 1},
    Situation{"70", "OPERAÇÃO DE AQUISIÇÃO SEM DIREITO A CRÉDITO", 3},
    Situation{"71", "OPERAÇÃO DE AQUISIÇÃO COM ISENÇÃO", 2},
    Situation{"73", "OPERAÇÃO DE AQUISIÇÃO A ALÍQUOTA ZERO", 2},
    Situation{"98", "OUTRAS OPERAÇÕES DE ENTRADA", 3},
    Situation{"99", "OUTRAS OPERAÇÕES", 3},
};

// These codes are the values that the three situation lists carry in their last column, so
// renumbering one means changing those lists too.
constexpr std::array taxationKindList{
    Named{1, "Tributada"},
    Named{2, "Isenta"},
    Named{3, "Outras"},
};

// Kinds 1 to 4 are the item taxes; the others are charged or withheld on the invoice as a whole.
constexpr std::array taxKindList{
    Named{1, "ICMS"},        Named{2, "IPI"},
    Named{3, "ICMS ST"},     Named{4, "PIS/COFINS"},
    Named{5, "INSS Retido"}, Named{6, "IRRF"},
    Named{7, "ISS"},         Named{8, "Funrural"},
    Named{9, "CSLL Retida"}, Named{10, "PIS/COFINS/CSLL Retidos"},
};

// Every account that categoryList books on has its row here. The list is wider than that: 13202,
// 31102, 31202, 31203 and 31401 belong to no category.
constexpr std::array accountList{
    Named{11301, "MERCADORIAS PARA REVENDA"},
    Named{13201, "ATIVO IMOBILIZADO - MÁQUINAS E EQUIPAMENTOS"},
    Named{13202, "ATIVO IMOBILIZADO - VEÍCULOS"},
    Named{31101, "MATÉRIA-PRIMA"},
    Named{31102, "MATERIAL SECUNDÁRIO"},
    Named{31201, "MATERIAL DE USO E CONSUMO"},
    Named{31202, "MATERIAL DE MANUTENÇÃO"},
    Named{31203, "EQUIPAMENTOS DE PROTEÇÃO INDIVIDUAL"},
    Named{31301, "SERVIÇOS DE TERCEIROS - MANUTENÇÃO"},
    Named{31401, "FRETES E CARRETOS"},
    Named{41101, "DEVOLUÇÕES DE VENDAS"},
};

// Objects 108 and 110 have no description. That differs from an empty text, so readers have to
// test the optional before using it.
constexpr std::array costObjectList{
    CostObject{101, "PRODUÇÃO - USINAGEM"},
    CostObject{102, "PRODUÇÃO - SOLDA"},
    CostObject{103, "PRODUÇÃO - PINTURA"},
    CostObject{104, "MANUTENÇÃO INDUSTRIAL"},
    CostObject{105, "ADMINISTRATIVO"},
    CostObject{106, "COMERCIAL"},
    CostObject{107, "LOGÍSTICA E EXPEDIÇÃO"},
    CostObject{108, std::nullopt},
    CostObject{109, "SEGURANÇA DO TRABALHO"},
    CostObject{110, std::nullopt},
    CostObject{111, "FROTA"},
    CostObject{112, "TECNOLOGIA DA INFORMAÇÃO"},
    CostObject{113, "LAVOURA - SOJA"},
    CostObject{114, "LAVOURA - MILHO"},
    CostObject{115, "PECUÁRIA"},
};

// The first number is the id, the second the asset's own code, whose thousands repeat the company
// in the last column: 2003 belongs to company 2. Keep the two in step when adding a row. Each
// company has at least one asset without a description.
constexpr std::array assetList{
    Asset{1, 1001, "TORNO CNC ROMI GL 240", 1},
    Asset{2, 1002, "CENTRO DE USINAGEM VERTICAL", 1},
    Asset{3, 1003, "MÁQUINA DE SOLDA MIG 400A", 1},
    Asset{4, 1004, std::nullopt, 1},
    Asset{5, 1005, "COMPRESSOR DE PARAFUSO 40 HP", 1},
    Asset{6, 1006, "PONTE ROLANTE 10 T", 1},
    Asset{7, 1007, std::nullopt, 1},
    Asset{8, 1008, "CABINE DE PINTURA", 1},
    Asset{9, 2001, "EMPILHADEIRA ELÉTRICA 2,5 T", 2},
    Asset{10, 2002, "PALETEIRA HIDRÁULICA", 2},
    Asset{11, 2003, std::nullopt, 2},
    Asset{12, 2004, "CAMINHÃO BAÚ 3/4", 2},
    Asset{13, 3001, "TRATOR 110 CV", 3},
    Asset{14, 3002, "PULVERIZADOR AUTOPROPELIDO", 3},
    Asset{15, 3003, std::nullopt, 3},
    Asset{16, 3004, "COLHEITADEIRA DE GRÃOS", 3},
    Asset{17, 4001, "CAVALO MECÂNICO 6X2", 4},
    Asset{18, 4002, "SEMIRREBOQUE GRANELEIRO", 4},
    Asset{19, 4003, std::nullopt, 4},
    Asset{20, 4004, "ELEVADOR AUTOMOTIVO 4 T", 4},
};

// Rows carry no number of their own: a supplier's number is its position, so a new row belongs at
// the end, as one in the middle would renumber those after it. Bank fields are text to keep
// leading zeros, as in agency 0456, and check digits that are letters, such as the X of the ninth
// row. Each of the five is optional by itself: the second row lacks only the agency digit, the
// fourth only the account digit, and the third has no bank data at all.
constexpr std::array supplierList{
    Supplier{"AÇOFORTE DISTRIBUIDORA DE AÇOS LTDA", "AÇOFORTE", "124470810001",
             "RUA DONA FRANCISCA", "8300", "DISTRITO INDUSTRIAL", "JOINVILLE", "SC",
             "(47) 3422-8100", "341", "1234", "5", "56789", "0"},
    Supplier{"FERRAGENS SÃO JORGE LTDA", "SÃO JORGE", "610023460001", "AVENIDA DO ESTADO", "4567",
             "CAMBUCI", "SÃO PAULO", "SP", "(11) 3209-4411", "237", "0456", std::nullopt, "0012345",
             "7"},
    Supplier{"ROLAMENTOS GAÚCHA COMERCIAL EIRELI", "ROLAMENTOS GAÚCHA", "091135270001",
             "AVENIDA SERTÓRIO", "1980", "NAVEGANTES", "PORTO ALEGRE", "RS", "(51) 3342-7720",
             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    Supplier{"TORNEARIA PRECISÃO INDÚSTRIA E COMÉRCIO LTDA", "TORNEARIA PRECISÃO", "883014560001",
             "RUA PEDRO TOMASI", "560", "SÃO CIRO", "CAXIAS DO SUL", "RS", "(54) 3213-5050", "748",
             "0101", "2", "33445", std::nullopt},
    Supplier{"CLIENTES DIVERSOS - DEVOLUÇÕES", "DEVOLUÇÕES", "482137700001", "RUA DONA FRANCISCA",
             "1200", "SANTO ANTÔNIO", "JOINVILLE", "SC", "(47) 3433-0000", std::nullopt,
             std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    Supplier{"KORVA INDÚSTRIA METALÚRGICA LTDA - FILIAL BLUMENAU", "KORVA BLUMENAU", "482137700002",
             "RUA SETE DE SETEMBRO", "3100", "CENTRO", "BLUMENAU", "SC", "(47) 3326-1010",
             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    Supplier{"AGROQUÍMICA CENTRO-OESTE LTDA", "AGROQUÍMICA", "025587130001", "AVENIDA ANHANGUERA",
             "12450", "SETOR CAMPINAS", "GOIÂNIA", "GO", "(62) 3233-9090", "001", "3344", "1",
             "10203", "4"},
    Supplier{"DISTRIBUIDORA ELÉTRICA PLANALTO S.A.", "ELÉTRICA PLANALTO", "459321160001",
             "RODOVIA ANHANGUERA, KM 104", "S/N", "JARDIM SANTA MÔNICA", "CAMPINAS", "SP",
             "(19) 3772-2000", "104", "0088", std::nullopt, "2001", std::nullopt},
    Supplier{"PARAFUSOS E FIXADORES CATARINENSE LTDA", "FIXADORES SC", "786902330001", "RUA BAHIA",
             "2255", "SALTO WEISSBACH", "BLUMENAU", "SC", "(47) 3331-4545", "756", "3100", "0",
             "456789", "X"},
    Supplier{"PAPELARIA E INFORMÁTICA HORIZONTE LTDA", "HORIZONTE", "107745820001",
             "AVENIDA IPIRANGA", "6681", "PARTENON", "PORTO ALEGRE", "RS", "(51) 3320-1100", "033",
             "1010", "3", "13000111", "9"},
    Supplier{"COMERCIAL AGRÍCOLA RIO VERDE LTDA", "AGRÍCOLA RIO VERDE", "364412900001",
             "AVENIDA PRESIDENTE VARGAS", "901", "CENTRO", "RIO VERDE", "GO", "(64) 3621-3030",
             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
};

// As with the suppliers, position is the number: PA-1001 is product 1 and KIT-20A product 2.
// Sorting the rows by code would therefore renumber them. The unit is UN except for the two kits.
constexpr std::array productList{
    Product{"PA-1001", "SUPORTE METÁLICO 40X40 GALVANIZADO", "UN", 38.90},
    Product{"KIT-20A", "KIT DE FIXAÇÃO PARA ESTRUTURA 20 PEÇAS", "KIT", 57.50},
    Product{"PA-1002", "SUPORTE METÁLICO 60X60 GALVANIZADO", "UN", 52.40},
    Product{"PA-2010", "PRATELEIRA DE AÇO 5 BANDEJAS 1,98 M", "UN", 389.00},
    Product{"PA-2011", "PRATELEIRA DE AÇO 6 BANDEJAS 2,20 M", "UN", 452.00},
    Product{"PA-3100", "CARRINHO PLATAFORMA 300 KG", "UN", 640.00},
    Product{"GR-0501", "GRADE DE PROTEÇÃO PARA MÁQUINA 1,0 X 2,0 M", "UN", 298.00},
    Product{"KIT-35B", "KIT DE MONTAGEM PARA PORTÃO BASCULANTE", "KIT", 176.80},
    Product{"CX-0100", "CAIXA DE PASSAGEM METÁLICA 20X20X10", "UN", 44.70},
    Product{"ES-0700", "ESCADA MARINHEIRO COM GUARDA-CORPO 3 M", "UN", 1180.00},
};

// Company codes for the rows of employeeList. Employee::companies is a span and owns nothing, so
// the numbers need named arrays that outlive it; a braced list written inside the row would leave
// no storage behind.
constexpr std::array<int, 2> firstTwo{1, 2};
constexpr std::array<int, 2> oneAndThree{1, 3};
constexpr std::array<int, 1> second{2};
constexpr std::array<int, 1> third{3};

// The rows cover three login cases: employee 1 is the database user and has no login here, 2 and 3
// have their own, and 4 has neither. No employee is assigned to company 4.
constexpr std::array employeeList{
    Employee{1, "MARIA APARECIDA DOS SANTOS", true, std::nullopt, firstTwo},
    Employee{2, "JOSÉ CARLOS PEREIRA", false, "JCPEREIRA", oneAndThree},
    Employee{3, "ANA PAULA FERREIRA", false, "APFERREIRA", second},
    Employee{4, "PEDRO HENRIQUE LIMA", false, std::nullopt, third},
};

// Variants for the rows of familyList, worded to follow the family's name and agreeing with its
// gender: PARAFUSO takes SEXTAVADO, PORCA takes SEXTAVADA. The sv suffix is needed in these lists:
// without it the array would be deduced as one of const char*, which does not convert to a span of
// string_view.
constexpr std::array bolts{"SEXTAVADO M6 X 20 ZINCADO"sv, "SEXTAVADO M8 X 30 ZINCADO"sv,
                           "SEXTAVADO M10 X 40 ZINCADO"sv, "ALLEN M8 X 25 INOX"sv,
                           "FRANCÊS 1/4 X 2\" GALVANIZADO"sv};
constexpr std::array nuts{"SEXTAVADA M6 ZINCADA"sv, "SEXTAVADA M8 ZINCADA"sv,
                          "SEXTAVADA M10 ZINCADA"sv, "AUTOTRAVANTE M12 INOX"sv};
constexpr std::array washers{"LISA M6 ZINCADA"sv, "LISA M8 ZINCADA"sv, "DE PRESSÃO M10"sv};
constexpr std::array bearings{"6203 2RS"sv, "6205 2RS"sv, "6206 ZZ"sv, "6305 2RS"sv, "22210 E"sv};
constexpr std::array belts{"EM V A-42"sv, "EM V B-55"sv, "EM V B-60"sv, "SINCRONIZADORA 8M"sv};
constexpr std::array gloves{"DE VAQUETA CANO CURTO"sv, "NITRÍLICA VERDE TAM. 9"sv,
                            "DE RASPA CANO LONGO"sv, "TRICOTADA PIGMENTADA"sv};
constexpr std::array oils{"LUBRIFICANTE ISO VG 68"sv, "HIDRÁULICO AW 46"sv, "SOLÚVEL PARA CORTE"sv,
                          "PARA ENGRENAGENS 220"sv};
constexpr std::array electrodes{"E6013 2,5 MM"sv, "E7018 3,25 MM"sv, "E7018 4,0 MM"sv};
// The escaped quotes in the texts are inch marks.
constexpr std::array discs{"DE CORTE 7\" X 1/16\""sv, "DE DESBASTE 4.1/2\""sv,
                           "FLAP GRÃO 80 4.1/2\""sv};
constexpr std::array drills{"HSS 6 MM"sv, "HSS 8,5 MM"sv, "HSS 10 MM"sv, "DE CENTRO A2"sv};
constexpr std::array sheets{"DE AÇO SAE 1020 3 MM"sv, "DE AÇO SAE 1020 6,35 MM"sv, "XADREZ 1/8\""sv,
                            "GALVANIZADA 0,95 MM"sv};
constexpr std::array tubes{"INDUSTRIAL REDONDO 1.1/2\""sv, "QUADRADO 40X40 CHAPA 14"sv,
                           "RETANGULAR 50X30 CHAPA 16"sv};
constexpr std::array cables{"FLEXÍVEL 2,5 MM² PRETO"sv, "FLEXÍVEL 4 MM² AZUL"sv,
                            "PP 3 X 1,5 MM²"sv};
constexpr std::array paints{"ESMALTE SINTÉTICO CINZA"sv, "EPÓXI AMARELO SEGURANÇA"sv,
                            "FUNDO ANTICORROSIVO ZARCÃO"sv};
constexpr std::array solvents{"THINNER 2750"sv, "AGUARRÁS"sv, "DESENGRAXANTE INDUSTRIAL"sv};
constexpr std::array abrasives{"D'ÁGUA GRÃO 220"sv, "FERRO GRÃO 80"sv, "CINTA 100 X 915"sv};
constexpr std::array valves{"ESFERA 1/2\" LATÃO"sv, "ESFERA 1\" INOX"sv, "RETENÇÃO 3/4\""sv};
constexpr std::array filters{"DE AR COMPRESSOR"sv, "DE ÓLEO HIDRÁULICO"sv, "SEPARADOR AR/ÓLEO"sv};
constexpr std::array paper{"SULFITE A4 75 G"sv, "TOALHA INTERFOLHADA"sv, "HIGIÊNICO ROLÃO 300 M"sv};
constexpr std::array toners{"HP 105A"sv, "BROTHER TN-1060"sv, "SAMSUNG D111S"sv};
constexpr std::array helmets{"ABA FRONTAL BRANCO"sv, "ABA TOTAL AZUL"sv};
constexpr std::array glasses{"INCOLOR ANTIEMBAÇANTE"sv, "FUMÊ"sv};
constexpr std::array boots{"DE SEGURANÇA BICO DE AÇO 40"sv, "DE SEGURANÇA BICO DE AÇO 42"sv,
                           "DE PVC CANO LONGO 41"sv};
constexpr std::array fertilizers{"NPK 04-14-08"sv, "UREIA 45%"sv, "CLORETO DE POTÁSSIO"sv};
constexpr std::array seeds{"DE SOJA RR"sv, "DE MILHO HÍBRIDO"sv};
constexpr std::array diesel{"S10"sv, "S500"sv};
constexpr std::array hoses{"HIDRÁULICA 1/2\" 2 TRAMAS"sv, "DE AR 3/8\" TRANÇADA"sv};

// The two numbers are the lower and upper price for one unit, low first. The flag follows the
// unit: rows in KG, L or M are fractional, while those counted in PC, PAR, GL, FL, PCT, UN or SC
// are not, so a new row should keep to that. SC is a unit here, not the state that the address
// fields mean by it. The last field is a view of one of the arrays above, which therefore have to
// be declared first.
constexpr std::array familyList{
    MaterialFamily{"PARAFUSO", "PC", 0.18, 3.90, false, bolts},
    MaterialFamily{"PORCA", "PC", 0.08, 1.60, false, nuts},
    MaterialFamily{"ARRUELA", "PC", 0.03, 0.45, false, washers},
    MaterialFamily{"ROLAMENTO", "PC", 18.0, 420.0, false, bearings},
    MaterialFamily{"CORREIA", "PC", 24.0, 310.0, false, belts},
    MaterialFamily{"LUVA", "PAR", 4.5, 32.0, false, gloves},
    MaterialFamily{"ÓLEO", "L", 14.0, 48.0, true, oils},
    MaterialFamily{"ELETRODO", "KG", 21.0, 39.0, true, electrodes},
    MaterialFamily{"DISCO", "PC", 3.9, 22.0, false, discs},
    MaterialFamily{"BROCA", "PC", 6.5, 58.0, false, drills},
    MaterialFamily{"CHAPA", "KG", 7.2, 16.0, true, sheets},
    MaterialFamily{"TUBO", "M", 18.0, 95.0, true, tubes},
    MaterialFamily{"CABO", "M", 2.1, 9.8, true, cables},
    MaterialFamily{"TINTA", "GL", 89.0, 260.0, false, paints},
    MaterialFamily{"SOLVENTE", "L", 9.0, 26.0, true, solvents},
    MaterialFamily{"LIXA", "FL", 1.2, 12.0, false, abrasives},
    MaterialFamily{"VÁLVULA", "PC", 28.0, 240.0, false, valves},
    MaterialFamily{"FILTRO", "PC", 45.0, 390.0, false, filters},
    MaterialFamily{"PAPEL", "PCT", 19.0, 95.0, false, paper},
    MaterialFamily{"TONER", "UN", 89.0, 420.0, false, toners},
    MaterialFamily{"CAPACETE", "UN", 14.0, 38.0, false, helmets},
    MaterialFamily{"ÓCULOS DE PROTEÇÃO", "UN", 6.0, 19.0, false, glasses},
    MaterialFamily{"BOTINA", "PAR", 69.0, 149.0, false, boots},
    MaterialFamily{"FERTILIZANTE", "KG", 2.4, 6.9, true, fertilizers},
    MaterialFamily{"SEMENTE", "SC", 180.0, 950.0, false, seeds},
    MaterialFamily{"ÓLEO DIESEL", "L", 5.6, 6.4, true, diesel},
    MaterialFamily{"MANGUEIRA", "M", 12.0, 68.0, true, hoses},
};

// Names built from these words need not be unique: FERRAGENS from this list, SÃO JORGE from
// nameCoreList and the suffix LTDA spell the legal name of fixed supplier 2. Tell suppliers apart
// by number or CNPJ.
constexpr std::array supplierActivityList{
    "DISTRIBUIDORA"sv, "COMERCIAL"sv,  "INDÚSTRIA E COMÉRCIO"sv, "FERRAGENS"sv,
    "METALÚRGICA"sv,   "AUTO PEÇAS"sv, "MATERIAIS ELÉTRICOS"sv,  "MADEIREIRA"sv,
    "PAPELARIA"sv,     "QUÍMICA"sv,    "EMBALAGENS"sv,           "USINAGEM"sv,
    "HIDRÁULICA"sv,    "PNEUS"sv,      "EPI E SEGURANÇA"sv,      "INSUMOS AGRÍCOLAS"sv,
};

// COMERCIAL stands in the supplier list too, so the activity word alone does not show which side a
// name belongs to.
constexpr std::array customerActivityList{
    "MERCADO"sv,     "SUPERMERCADO"sv, "AUTO CENTER"sv,  "CONSTRUTORA"sv,
    "OFICINA"sv,     "COMERCIAL"sv,    "AGROPECUÁRIA"sv, "MATERIAIS DE CONSTRUÇÃO"sv,
    "SERRALHERIA"sv, "TRANSPORTES"sv,
};

// One list of cores can serve both activity lists; 25 cores with the 16 supplier activities give
// 400 pairs before a suffix is added.
constexpr std::array nameCoreList{
    "SÃO JORGE"sv,  "PAULISTA"sv,    "NOVA ERA"sv,  "BANDEIRANTE"sv, "DO VALE"sv,
    "ITAJAÍ"sv,     "CATARINENSE"sv, "GAÚCHA"sv,    "PLANALTO"sv,    "CENTRO-OESTE"sv,
    "SANTA CRUZ"sv, "TRÊS IRMÃOS"sv, "BOA VISTA"sv, "PIONEIRA"sv,    "ALIANÇA"sv,
    "MERIDIONAL"sv, "ATLÂNTICO"sv,   "ESTRELA"sv,   "HORIZONTE"sv,   "UNIÃO"sv,
    "IGUAÇU"sv,     "PARANAENSE"sv,  "SERRANA"sv,   "MINUANO"sv,     "ARAUCÁRIA"sv,
};

// The repeated LTDA acts as a weight: an even draw over the seven entries picks it three times in
// seven and each other suffix once in seven. Removing the duplicates would level that out.
constexpr std::array companySuffixList{"LTDA"sv,   "LTDA"sv, "LTDA"sv, "S.A."sv,
                                       "EIRELI"sv, "ME"sv,   "EPP"sv};

// Some of these families, such as PRATELEIRA DE AÇO, also begin descriptions in productList, so a
// search by description can meet fixed and generated products together.
constexpr std::array productFamilyList{
    "SUPORTE METÁLICO"sv,  "ESTRUTURA SOLDADA"sv, "CAIXA DE PASSAGEM"sv,
    "GRADE DE PROTEÇÃO"sv, "PRATELEIRA DE AÇO"sv, "CARRINHO PLATAFORMA"sv,
    "PORTÃO BASCULANTE"sv, "ESCADA MARINHEIRO"sv, "CANTONEIRA PERFURADA"sv,
};

// One entry contains a comma, so an address joined with commas cannot be split back reliably at
// the first one.
constexpr std::array streetList{
    "RUA XV DE NOVEMBRO"sv,    "AVENIDA BRASIL"sv,         "RUA DAS INDÚSTRIAS"sv,
    "RODOVIA BR-101, KM 42"sv, "AVENIDA GETÚLIO VARGAS"sv, "RUA SETE DE SETEMBRO"sv,
    "ESTRADA GERAL"sv,         "RUA TIRADENTES"sv,         "AVENIDA DAS NAÇÕES"sv,
    "RUA SANTOS DUMONT"sv,
};

constexpr std::array districtList{"CENTRO"sv,    "DISTRITO INDUSTRIAL"sv, "JARDIM AMÉRICA"sv,
                                  "VILA NOVA"sv, "SÃO CRISTÓVÃO"sv,       "BOM RETIRO"sv};

constexpr std::array returnReasonList{
    "MERCADORIA COM AVARIA NO TRANSPORTE"sv,
    "PEDIDO EM DUPLICIDADE"sv,
    "PRODUTO FORA DA ESPECIFICAÇÃO"sv,
    "DESISTÊNCIA DO CLIENTE"sv,
};

constexpr std::array invoiceNoteList{
    "ENTREGA PARCIAL DO PEDIDO"sv,
    "MERCADORIA CONFERIDA NO RECEBIMENTO"sv,
    "FRETE POR CONTA DO DESTINATÁRIO"sv,
    "NOTA RECEBIDA COM DIVERGÊNCIA DE PREÇO"sv,
};

// Every state named here has its row in stateCode; a city in a new state needs one there as well.
// Area codes belong to the city, not the state: JOINVILLE and BLUMENAU share 47, but the two
// cities of SP have 11 and 19.
constexpr std::array cityList{
    City{"JOINVILLE", "SC", "47"},      City{"BLUMENAU", "SC", "47"},
    City{"SÃO PAULO", "SP", "11"},      City{"CAMPINAS", "SP", "19"},
    City{"PORTO ALEGRE", "RS", "51"},   City{"CAXIAS DO SUL", "RS", "54"},
    City{"CURITIBA", "PR", "41"},       City{"LONDRINA", "PR", "43"},
    City{"BELO HORIZONTE", "MG", "31"}, City{"GOIÂNIA", "GO", "62"},
    City{"RIO VERDE", "GO", "64"},      City{"RIO DE JANEIRO", "RJ", "21"},
    City{"MANAUS", "AM", "92"},         City{"RECIFE", "PE", "81"},
};

} // namespace

// The array converts to a span that carries its length, so rows can be added without touching the
// header or the callers that loop over it.
std::span<const Company> companies() {
    return companyList;
}
// The code must be one of 1 to 4; the reference stays valid for the whole run.
const Company& company(int code) {
    return find(companies(), code, &Company::code);
}
std::span<const Warehouse> warehouses() {
    return warehouseList;
}
std::span<const Category> categories() {
    return categoryList;
}
// The code must be one of 1 to 8, under the same terms as company().
const Category& category(int code) {
    return find(categories(), code, &Category::code);
}
std::span<const Situation> icmsSituations() {
    return icmsSituationList;
}
std::span<const Situation> ipiSituations() {
    return ipiSituationList;
}
std::span<const Situation> pisCofinsSituations() {
    return pisCofinsSituationList;
}

// The caller chooses the list, and the choice decides the answer: 50 gives 3 with icmsSituations()
// but 1 with pisCofinsSituations(). A code that the chosen list lacks breaks the precondition of
// find, even if another list has it.
int taxationOf(std::span<const Situation> situations, std::string_view code) {
    return find(situations, code, &Situation::code).taxation;
}

std::span<const Named> taxationKinds() {
    return taxationKindList;
}
std::span<const Named> taxKinds() {
    return taxKindList;
}
std::span<const Named> accounts() {
    return accountList;
}
std::span<const CostObject> costObjects() {
    return costObjectList;
}
std::span<const Asset> assets() {
    return assetList;
}
// Supplier n stands at index n - 1, as the rows hold no number; fixedProducts() works the same
// way.
std::span<const Supplier> fixedSuppliers() {
    return supplierList;
}
std::span<const Product> fixedProducts() {
    return productList;
}
std::span<const Employee> employees() {
    return employeeList;
}
// Copying a MaterialFamily out of this span copies only views: its texts and variants still refer
// to the static data here.
std::span<const MaterialFamily> materialFamilies() {
    return familyList;
}
std::span<const std::string_view> supplierActivities() {
    return supplierActivityList;
}
std::span<const std::string_view> customerActivities() {
    return customerActivityList;
}
std::span<const std::string_view> nameCores() {
    return nameCoreList;
}
std::span<const std::string_view> companySuffixes() {
    return companySuffixList;
}
std::span<const std::string_view> productFamilies() {
    return productFamilyList;
}
std::span<const std::string_view> streets() {
    return streetList;
}
std::span<const std::string_view> districts() {
    return districtList;
}
std::span<const std::string_view> returnReasons() {
    return returnReasonList;
}
std::span<const std::string_view> invoiceNotes() {
    return invoiceNoteList;
}
std::span<const City> cities() {
    return cityList;
}

// Looks the two-letter abbreviation up in a small table, so SC gives 42. The match is exact and in
// capitals: a lower-case abbreviation counts as unknown.
int stateCode(std::string_view state) {
    // The size is written out because the type cannot be deduced from the bare inner braces. Raise
    // it with each added row: too small does not compile, while too large leaves rows with an
    // empty name and code 0.
    static constexpr std::array<std::pair<std::string_view, int>, 9> codes{{
        {"AM", 13},
        {"PE", 26},
        {"MG", 31},
        {"RJ", 33},
        {"SP", 35},
        {"PR", 41},
        {"SC", 42},
        {"RS", 43},
        {"GO", 52},
    }};
    for (const auto& [name, code] : codes) {
        if (name == state)
            return code;
    }
    // Reached only for a state outside the table. Where assertions are compiled out the result is
    // 0, which is no state's code in the table.
    Q_ASSERT(false);
    return 0;
}

} // namespace erp::demo::catalog
