-- KORVA_MAT: materials management: suppliers, materials, warehouses, incoming invoices with
-- their item lines, taxes and cost distribution, and purchase orders.
-- Date-times are TEXT in the canonical form 'YYYY-MM-DD HH:MM:SS' (declared DATE); money and
-- quantities are REAL, rates in percent; codes are INTEGER unless the ERP writes them with
-- leading zeros or letters (tax situations, bank data).

CREATE TABLE FORNECEDOR (
    CODIGO_FORNECEDOR          INTEGER PRIMARY KEY,
    RAZAO_SOCIAL               TEXT NOT NULL,
    NOME_FANTASIA              TEXT,
    CGC                        TEXT,
    ENDERECO                   TEXT,
    NUMERO                     TEXT,
    BAIRRO                     TEXT,
    CIDADE                     TEXT,
    UF                         TEXT,
    FONE                       TEXT,
    CODIGO_BANCO               TEXT,
    CODIGO_AGENCIA             TEXT,
    DIGITO_AGENCIA             TEXT,
    CONTA_CORRENTE_FORNECEDOR  TEXT,
    DIGITO_CONTA_CORRENTE      TEXT,
    ATIVO                      INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE MATERIAL (
    CODIGO_MATERIAL       INTEGER PRIMARY KEY,
    NOME                  TEXT NOT NULL,
    CODIGO_UNIDADE_MEDIDA TEXT NOT NULL,
    ATIVO                 INTEGER NOT NULL DEFAULT 1
);

-- Warehouses. Code 0 on an item line means "no warehouse" (not stocked) and has no row here.
CREATE TABLE ALMOXARIFADO (
    CODIGO_ALMOXARIFADO INTEGER PRIMARY KEY CHECK (CODIGO_ALMOXARIFADO > 0),
    NOME                TEXT NOT NULL,
    ATIVO               INTEGER NOT NULL CHECK (ATIVO IN (0, 1))
);

CREATE TABLE CATEGORIA_NOTA_ENTRADA (
    SEQUENCIAL_CATEGORIA_ENTRADA INTEGER PRIMARY KEY,
    DESCRICAO                    TEXT NOT NULL,
    -- 1: the category is for customer returns
    DEVOLUCAO                    INTEGER NOT NULL CHECK (DEVOLUCAO IN (0, 1)),
    -- 1: each item line names the fixed asset it is for
    INFORMAR_EQUIPAMENTO_ITEM    INTEGER NOT NULL CHECK (INFORMAR_EQUIPAMENTO_ITEM IN (0, 1))
);

-- Incoming invoices. Either a supplier's invoice or, with CODIGO_CLIENTE, a customer's return
-- (which still names the supplier record the ERP books returns under).
CREATE TABLE NOTA_ENTRADA (
    SEQUENCIAL_NOTA_ENTRADA      INTEGER PRIMARY KEY,
    CODIGO_EMPRESA               INTEGER NOT NULL,
    NOTA_ENTRADA                 INTEGER NOT NULL,
    -- last number of a run of invoices booked as one ("1200 a 1203"), else null
    NUMERO_COMPLEMENTO           INTEGER,
    ESPECIE                      TEXT NOT NULL,
    SERIE                        TEXT,
    DATA_EMISSAO                 DATE NOT NULL CHECK (DATA_EMISSAO GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    DATA_ENTRADA                 DATE NOT NULL CHECK (DATA_ENTRADA GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    CODIGO_FORNECEDOR            INTEGER,
    CODIGO_CLIENTE               INTEGER,
    SEQUENCIAL_CATEGORIA_ENTRADA INTEGER NOT NULL,
    -- 'M' typed in, 'D' read from the electronic invoice file, 'T' transfer between companies
    ORIGEM                       TEXT NOT NULL,
    TOTAL_PRODUTOS               REAL NOT NULL,
    DESCONTOS                    REAL NOT NULL,
    FRETE                        REAL NOT NULL,
    DESPESAS_ACESSORIAS          REAL NOT NULL,
    VALOR_IPI                    REAL NOT NULL,
    VALOR_ICMS_ST                REAL NOT NULL,
    VALOR_TOTAL                  REAL NOT NULL,
    CODIGO_OBJETO_CUSTO          INTEGER,
    CODIGO_EMPENHO               INTEGER,
    CHAVE_ACESSO                 TEXT,
    OBSERVACAO                   TEXT
);

-- Item lines of purchase invoices.
CREATE TABLE ITEM_ENTRADA (
    SEQUENCIAL_ITEM_ENTRADA     INTEGER PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA     INTEGER NOT NULL,
    CODIGO_MATERIAL             INTEGER NOT NULL,
    CODIGO_ALMOXARIFADO         INTEGER NOT NULL,
    CODIGO_UNIDADE_MEDIDA       TEXT NOT NULL,
    QUANTIDADE                  REAL NOT NULL,
    -- price per unit on the invoice, and cost per unit with taxes and expenses
    VALOR_UNITARIO_ITEM         REAL NOT NULL,
    VALOR_UNITARIO              REAL NOT NULL,
    VALOR_TOTAL                 REAL NOT NULL,
    PERCENTUAL_DESCONTO         REAL NOT NULL,
    VALOR_DESCONTO              REAL NOT NULL,
    PERCENTUAL_ACRESCIMO        REAL NOT NULL,
    VALOR_ACRESCIMO             REAL NOT NULL,
    VALOR_FRETE                 REAL NOT NULL,
    DESPESAS_ACESSORIAS         REAL NOT NULL,
    CODIGO_NATUREZA_OPERACAO    INTEGER NOT NULL,
    CODIGO_TIPO_IMPOSTO         INTEGER NOT NULL,
    -- ICMS
    CODIGO_SITUACAO_TRIBUTARIA  TEXT NOT NULL,
    SITUACAO_TRIBUTARIA_ICMS    TEXT NOT NULL,
    ICMS                        REAL NOT NULL,
    ALIQUOTA_ICMS_NFE           REAL NOT NULL,
    REDUCAO_ICMS                REAL NOT NULL,
    BASE_CALCULO_ICMS           REAL NOT NULL,
    VALOR_ICMS_NFE              REAL NOT NULL,
    -- IPI
    SITUACAO_TRIBUTARIA_IPI     TEXT NOT NULL,
    IPI                         REAL NOT NULL,
    ALIQUOTA_IPI_NFE            REAL NOT NULL,
    BASE_CALCULO_IPI            REAL NOT NULL,
    VALOR_IPI                   REAL NOT NULL,
    -- ICMS ST
    ALIQUOTA_ICMS_ST            REAL NOT NULL,
    ALIQUOTA_REDUCAO_ICMS_ST    REAL NOT NULL,
    BASE_CALCULO_ICMS_ST        REAL NOT NULL,
    VALOR_ICMS_ST               REAL NOT NULL,
    -- PIS and COFINS
    SITUACAO_TRIBUTARIA_PIS     TEXT NOT NULL,
    ALIQUOTA_PIS                REAL NOT NULL,
    BASE_CALCULO_PIS            REAL NOT NULL,
    VALOR_PIS_NFE               REAL NOT NULL,
    SITUACAO_TRIBUTARIA_COFINS  TEXT NOT NULL,
    ALIQUOTA_COFINS             REAL NOT NULL,
    BASE_CALCULO_COFINS         REAL NOT NULL,
    VALOR_COFINS_NFE            REAL NOT NULL,
    -- ICMS rate difference owed on interstate purchases for use or fixed assets (points)
    DIFERENCIAL_ALIQUOTA        REAL NOT NULL,
    BASE_DIFERENCIAL_ALIQUOTA   REAL,
    VALOR_DIFERENCIAL_ALIQUOTA  REAL
);

-- How each item line's value is spread over commitment accounts and cost objects.
CREATE TABLE OBJETO_CUSTO_ITEM_ENTRADA (
    SEQUENCIAL_OBJETO_CUSTO_ITEM INTEGER PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA      INTEGER NOT NULL,
    SEQUENCIAL_ITEM_ENTRADA      INTEGER NOT NULL,
    CODIGO_MATERIAL              INTEGER NOT NULL,
    CODIGO_ALMOXARIFADO          INTEGER NOT NULL,
    CODIGO_OBJETO_CUSTO          INTEGER,
    CODIGO_EMPENHO               INTEGER NOT NULL,
    ID_BEM                       INTEGER,
    VALOR                        REAL NOT NULL
);

-- How the invoice's value is spread over commitment accounts and cost objects.
CREATE TABLE NOTA_ENTRADA_CUSTO (
    SEQUENCIAL_NOTA_ENTRADA_CUSTO INTEGER PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA       INTEGER NOT NULL,
    CODIGO_EMPENHO                INTEGER NOT NULL,
    CODIGO_OBJETO_CUSTO           INTEGER,
    VALOR                         REAL NOT NULL
);

-- Invoice-level taxes per CFOP and kind of tax (also the item taxes' totals, kinds 1 to 4).
CREATE TABLE TRIBUTACAO_ENTRADA (
    SEQUENCIAL_TRIBUTACAO_ENTRADA INTEGER PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA       INTEGER NOT NULL,
    CODIGO_NATUREZA_OPERACAO      INTEGER NOT NULL,
    CODIGO_TIPO_IMPOSTO           INTEGER NOT NULL,
    CODIGO_TIPO_TRIBUTACAO        INTEGER NOT NULL CHECK (CODIGO_TIPO_TRIBUTACAO IN (1, 2, 3)),
    BASE_CALCULO                  REAL NOT NULL,
    ALIQUOTA                      REAL NOT NULL,
    IMPOSTO_CREDITADO             REAL NOT NULL
);

CREATE TABLE ORDEM_COMPRA (
    NUMERO_ORDEM_COMPRA INTEGER PRIMARY KEY,
    CODIGO_EMPRESA      INTEGER NOT NULL,
    CODIGO_FORNECEDOR   INTEGER NOT NULL,
    DATA_EMISSAO        DATE NOT NULL CHECK (DATA_EMISSAO GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')
);

-- Which purchase orders an invoice delivered.
CREATE TABLE ORDEM_COMPRA_ENTREGUE (
    SEQUENCIAL_ORDEM_ENTREGUE INTEGER PRIMARY KEY,
    NUMERO_ORDEM_COMPRA       INTEGER NOT NULL,
    SEQUENCIAL_NOTA_ENTRADA   INTEGER NOT NULL
);
