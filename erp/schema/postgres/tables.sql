-- The ERP's tables on PostgreSQL: one schema per ERP schema, the same tables and columns as on
-- SQLite (erp/schema/*.sql). Codes are bigint (SQLite's integers), money and quantities numeric
-- (exact, as Oracle's NUMBER), date-times timestamp(0) without time zone (wall-clock values,
-- never converted), texts varchar. Unquoted names: PostgreSQL folds them to lower case.

-- The record of how the database was built.
CREATE TABLE public.erp_build (
    codigo          integer PRIMARY KEY CHECK (codigo = 1),
    versao_esquema  integer NOT NULL,
    semente         bigint NOT NULL,
    escala          bigint NOT NULL,
    data_referencia timestamp(0) without time zone NOT NULL,
    usuario_banco   varchar NOT NULL,
    criado_em       timestamp(0) without time zone NOT NULL
);

CREATE SCHEMA KORVA;
-- KORVA: the ERP's configuration and the database role (the hand-off table: access.sql).

-- The ERP's switches; exactly one row.
CREATE TABLE KORVA.CONFIG_KORVA (
    CODIGO_CONFIG                BIGINT PRIMARY KEY CHECK (CODIGO_CONFIG = 1),
    NOME_SISTEMA                 VARCHAR NOT NULL,
    -- 1: the check report leaves the invoice-level financial distribution out
    UTILIZA_OBJETO_CUSTO_ENTRADA BIGINT,
    -- set: the invoices' own cost rows are the distribution source; null: the payable titles'
    DATA_SISTEMA_CUSTO_NE        TIMESTAMP(0) WITHOUT TIME ZONE,
    -- accounting is closed up to this day, inclusive: postings entered on or before it are refused
    DATA_FECHAMENTO_CONTABIL     TIMESTAMP(0) WITHOUT TIME ZONE
);

-- Password-protected database roles (SET ROLE ... IDENTIFIED BY). Only a salted hash is kept,
-- as pgcrypto's crypt() makes it (bcrypt: the salt and the cost travel inside HASH), so that the
-- server checks the password itself; no login role may read this table.
CREATE TABLE KORVA.ROLE_BANCO (
    ROLE      VARCHAR PRIMARY KEY,
    ALGORITMO VARCHAR NOT NULL,
    ITERACOES BIGINT NOT NULL CHECK (ITERACOES > 0),
    HASH      VARCHAR NOT NULL
);


CREATE SCHEMA KORVA_FIS;
-- KORVA_FIS: companies, tax tables, fixed assets and the accounting inconsistencies.

CREATE TABLE KORVA_FIS.EMPRESA (
    CODIGO_EMPRESA BIGINT PRIMARY KEY,
    RAZAO_SOCIAL   VARCHAR NOT NULL,
    NOME_FANTASIA  VARCHAR,
    CGC            VARCHAR,
    CIDADE         VARCHAR,
    UF             VARCHAR,
    -- a Windows bitmap file image, possibly behind the 8-byte graphic header of the ERP's
    -- desktop tools (count 1, type 256, size of what follows; little-endian)
    LOGOTIPO       BYTEA
);

-- How a tax situation counts: 1 taxed, 2 exempt, 3 other.
CREATE TABLE KORVA_FIS.TIPO_TRIBUTACAO (
    CODIGO_TIPO_TRIBUTACAO BIGINT PRIMARY KEY,
    DESCRICAO              VARCHAR NOT NULL
);

-- ICMS tax situations (CST), kept as the two-digit text the tax forms use.
CREATE TABLE KORVA_FIS.SITUACAO_TRIBUTARIA (
    CODIGO_SITUACAO_TRIBUTARIA VARCHAR PRIMARY KEY,
    DESCRICAO                  VARCHAR NOT NULL,
    CODIGO_TIPO_TRIBUTACAO     BIGINT NOT NULL CHECK (CODIGO_TIPO_TRIBUTACAO IN (1, 2, 3))
);

CREATE TABLE KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (
    CODIGO_SITUACAO_IPI    VARCHAR PRIMARY KEY,
    DESCRICAO              VARCHAR NOT NULL,
    CODIGO_TIPO_TRIBUTACAO BIGINT NOT NULL CHECK (CODIGO_TIPO_TRIBUTACAO IN (1, 2, 3))
);

CREATE TABLE KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (
    CODIGO_SITUACAO_PIS_COFINS VARCHAR PRIMARY KEY,
    DESCRICAO                  VARCHAR NOT NULL,
    CODIGO_TIPO_TRIBUTACAO     BIGINT NOT NULL CHECK (CODIGO_TIPO_TRIBUTACAO IN (1, 2, 3))
);

-- Kinds of tax: 1 to 4 are the item taxes (ICMS, IPI, ICMS ST, PIS/COFINS); the others are the
-- invoice-level ones (INSS, IRRF, ISS, Funrural, ...).
CREATE TABLE KORVA_FIS.TIPO_IMPOSTO (
    CODIGO_TIPO_IMPOSTO BIGINT PRIMARY KEY,
    DESCRICAO           VARCHAR NOT NULL
);

-- Fixed assets (bens patrimoniais).
CREATE TABLE KORVA_FIS.BEM (
    ID_BEM         BIGINT PRIMARY KEY,
    CODIGO_BEM     BIGINT NOT NULL,
    DESCRICAO      VARCHAR,
    CODIGO_EMPRESA BIGINT NOT NULL
);

-- What the online accounting found wrong in a refused posting, recorded on request.
CREATE TABLE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (
    CODIGO_EMPRESA BIGINT,
    DATA           TIMESTAMP(0) WITHOUT TIME ZONE,
    CHAVE          BIGINT,
    ESPECIE        VARCHAR,
    DOCUMENTO      VARCHAR,
    DESCRICAO_ERRO VARCHAR
);

CREATE SCHEMA KORVA_MAT;
-- KORVA_MAT: materials management: suppliers, materials, warehouses, incoming invoices with
-- their item lines, taxes and cost distribution, and purchase orders.
-- Money and quantities are NUMERIC, rates in percent; codes are BIGINT unless the ERP writes them with
-- leading zeros or letters (tax situations, bank data).

CREATE TABLE KORVA_MAT.FORNECEDOR (
    CODIGO_FORNECEDOR          BIGINT PRIMARY KEY,
    RAZAO_SOCIAL               VARCHAR NOT NULL,
    NOME_FANTASIA              VARCHAR,
    CGC                        VARCHAR,
    ENDERECO                   VARCHAR,
    NUMERO                     VARCHAR,
    BAIRRO                     VARCHAR,
    CIDADE                     VARCHAR,
    UF                         VARCHAR,
    FONE                       VARCHAR,
    CODIGO_BANCO               VARCHAR,
    CODIGO_AGENCIA             VARCHAR,
    DIGITO_AGENCIA             VARCHAR,
    CONTA_CORRENTE_FORNECEDOR  VARCHAR,
    DIGITO_CONTA_CORRENTE      VARCHAR,
    ATIVO                      BIGINT NOT NULL DEFAULT 1
);

CREATE TABLE KORVA_MAT.MATERIAL (
    CODIGO_MATERIAL       BIGINT PRIMARY KEY,
    NOME                  VARCHAR NOT NULL,
    CODIGO_UNIDADE_MEDIDA VARCHAR NOT NULL,
    ATIVO                 BIGINT NOT NULL DEFAULT 1
);

-- Warehouses. Code 0 on an item line means "no warehouse" (not stocked) and has no row here.
CREATE TABLE KORVA_MAT.ALMOXARIFADO (
    CODIGO_ALMOXARIFADO BIGINT PRIMARY KEY CHECK (CODIGO_ALMOXARIFADO > 0),
    NOME                VARCHAR NOT NULL,
    ATIVO               BIGINT NOT NULL CHECK (ATIVO IN (0, 1))
);

CREATE TABLE KORVA_MAT.CATEGORIA_NOTA_ENTRADA (
    SEQUENCIAL_CATEGORIA_ENTRADA BIGINT PRIMARY KEY,
    DESCRICAO                    VARCHAR NOT NULL,
    -- 1: the category is for customer returns
    DEVOLUCAO                    BIGINT NOT NULL CHECK (DEVOLUCAO IN (0, 1)),
    -- 1: each item line names the fixed asset it is for
    INFORMAR_EQUIPAMENTO_ITEM    BIGINT NOT NULL CHECK (INFORMAR_EQUIPAMENTO_ITEM IN (0, 1))
);

-- Incoming invoices. Either a supplier's invoice or, with CODIGO_CLIENTE, a customer's return
-- (which still names the supplier record the ERP books returns under).
CREATE TABLE KORVA_MAT.NOTA_ENTRADA (
    SEQUENCIAL_NOTA_ENTRADA      BIGINT PRIMARY KEY,
    CODIGO_EMPRESA               BIGINT NOT NULL,
    NOTA_ENTRADA                 BIGINT NOT NULL,
    -- last number of a run of invoices booked as one ("1200 a 1203"), else null
    NUMERO_COMPLEMENTO           BIGINT,
    ESPECIE                      VARCHAR NOT NULL,
    SERIE                        VARCHAR,
    DATA_EMISSAO                 TIMESTAMP(0) WITHOUT TIME ZONE NOT NULL,
    DATA_ENTRADA                 TIMESTAMP(0) WITHOUT TIME ZONE NOT NULL,
    CODIGO_FORNECEDOR            BIGINT,
    CODIGO_CLIENTE               BIGINT,
    SEQUENCIAL_CATEGORIA_ENTRADA BIGINT NOT NULL,
    -- 'M' typed in, 'D' read from the electronic invoice file, 'T' transfer between companies
    ORIGEM                       VARCHAR NOT NULL,
    TOTAL_PRODUTOS               NUMERIC NOT NULL,
    DESCONTOS                    NUMERIC NOT NULL,
    FRETE                        NUMERIC NOT NULL,
    DESPESAS_ACESSORIAS          NUMERIC NOT NULL,
    VALOR_IPI                    NUMERIC NOT NULL,
    VALOR_ICMS_ST                NUMERIC NOT NULL,
    VALOR_TOTAL                  NUMERIC NOT NULL,
    CODIGO_OBJETO_CUSTO          BIGINT,
    CODIGO_EMPENHO               BIGINT,
    CHAVE_ACESSO                 VARCHAR,
    OBSERVACAO                   VARCHAR
);

-- Item lines of purchase invoices.
CREATE TABLE KORVA_MAT.ITEM_ENTRADA (
    SEQUENCIAL_ITEM_ENTRADA     BIGINT PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA     BIGINT NOT NULL,
    CODIGO_MATERIAL             BIGINT NOT NULL,
    CODIGO_ALMOXARIFADO         BIGINT NOT NULL,
    CODIGO_UNIDADE_MEDIDA       VARCHAR NOT NULL,
    QUANTIDADE                  NUMERIC NOT NULL,
    -- price per unit on the invoice, and cost per unit with taxes and expenses
    VALOR_UNITARIO_ITEM         NUMERIC NOT NULL,
    VALOR_UNITARIO              NUMERIC NOT NULL,
    VALOR_TOTAL                 NUMERIC NOT NULL,
    PERCENTUAL_DESCONTO         NUMERIC NOT NULL,
    VALOR_DESCONTO              NUMERIC NOT NULL,
    PERCENTUAL_ACRESCIMO        NUMERIC NOT NULL,
    VALOR_ACRESCIMO             NUMERIC NOT NULL,
    VALOR_FRETE                 NUMERIC NOT NULL,
    DESPESAS_ACESSORIAS         NUMERIC NOT NULL,
    CODIGO_NATUREZA_OPERACAO    BIGINT NOT NULL,
    CODIGO_TIPO_IMPOSTO         BIGINT NOT NULL,
    -- ICMS
    CODIGO_SITUACAO_TRIBUTARIA  VARCHAR NOT NULL,
    SITUACAO_TRIBUTARIA_ICMS    VARCHAR NOT NULL,
    ICMS                        NUMERIC NOT NULL,
    ALIQUOTA_ICMS_NFE           NUMERIC NOT NULL,
    REDUCAO_ICMS                NUMERIC NOT NULL,
    BASE_CALCULO_ICMS           NUMERIC NOT NULL,
    VALOR_ICMS_NFE              NUMERIC NOT NULL,
    -- IPI
    SITUACAO_TRIBUTARIA_IPI     VARCHAR NOT NULL,
    IPI                         NUMERIC NOT NULL,
    ALIQUOTA_IPI_NFE            NUMERIC NOT NULL,
    BASE_CALCULO_IPI            NUMERIC NOT NULL,
    VALOR_IPI                   NUMERIC NOT NULL,
    -- ICMS ST
    ALIQUOTA_ICMS_ST            NUMERIC NOT NULL,
    ALIQUOTA_REDUCAO_ICMS_ST    NUMERIC NOT NULL,
    BASE_CALCULO_ICMS_ST        NUMERIC NOT NULL,
    VALOR_ICMS_ST               NUMERIC NOT NULL,
    -- PIS and COFINS
    SITUACAO_TRIBUTARIA_PIS     VARCHAR NOT NULL,
    ALIQUOTA_PIS                NUMERIC NOT NULL,
    BASE_CALCULO_PIS            NUMERIC NOT NULL,
    VALOR_PIS_NFE               NUMERIC NOT NULL,
    SITUACAO_TRIBUTARIA_COFINS  VARCHAR NOT NULL,
    ALIQUOTA_COFINS             NUMERIC NOT NULL,
    BASE_CALCULO_COFINS         NUMERIC NOT NULL,
    VALOR_COFINS_NFE            NUMERIC NOT NULL,
    -- ICMS rate difference owed on interstate purchases for use or fixed assets (points)
    DIFERENCIAL_ALIQUOTA        NUMERIC NOT NULL,
    BASE_DIFERENCIAL_ALIQUOTA   NUMERIC,
    VALOR_DIFERENCIAL_ALIQUOTA  NUMERIC
);

-- How each item line's value is spread over commitment accounts and cost objects.
CREATE TABLE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (
    SEQUENCIAL_OBJETO_CUSTO_ITEM BIGINT PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA      BIGINT NOT NULL,
    SEQUENCIAL_ITEM_ENTRADA      BIGINT NOT NULL,
    CODIGO_MATERIAL              BIGINT NOT NULL,
    CODIGO_ALMOXARIFADO          BIGINT NOT NULL,
    CODIGO_OBJETO_CUSTO          BIGINT,
    CODIGO_EMPENHO               BIGINT NOT NULL,
    ID_BEM                       BIGINT,
    VALOR                        NUMERIC NOT NULL
);

-- How the invoice's value is spread over commitment accounts and cost objects.
CREATE TABLE KORVA_MAT.NOTA_ENTRADA_CUSTO (
    SEQUENCIAL_NOTA_ENTRADA_CUSTO BIGINT PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA       BIGINT NOT NULL,
    CODIGO_EMPENHO                BIGINT NOT NULL,
    CODIGO_OBJETO_CUSTO           BIGINT,
    VALOR                         NUMERIC NOT NULL
);

-- Invoice-level taxes per CFOP and kind of tax (also the item taxes' totals, kinds 1 to 4).
CREATE TABLE KORVA_MAT.TRIBUTACAO_ENTRADA (
    SEQUENCIAL_TRIBUTACAO_ENTRADA BIGINT PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA       BIGINT NOT NULL,
    CODIGO_NATUREZA_OPERACAO      BIGINT NOT NULL,
    CODIGO_TIPO_IMPOSTO           BIGINT NOT NULL,
    CODIGO_TIPO_TRIBUTACAO        BIGINT NOT NULL CHECK (CODIGO_TIPO_TRIBUTACAO IN (1, 2, 3)),
    BASE_CALCULO                  NUMERIC NOT NULL,
    ALIQUOTA                      NUMERIC NOT NULL,
    IMPOSTO_CREDITADO             NUMERIC NOT NULL
);

CREATE TABLE KORVA_MAT.ORDEM_COMPRA (
    NUMERO_ORDEM_COMPRA BIGINT PRIMARY KEY,
    CODIGO_EMPRESA      BIGINT NOT NULL,
    CODIGO_FORNECEDOR   BIGINT NOT NULL,
    DATA_EMISSAO        TIMESTAMP(0) WITHOUT TIME ZONE NOT NULL
);

-- Which purchase orders an invoice delivered.
CREATE TABLE KORVA_MAT.ORDEM_COMPRA_ENTREGUE (
    SEQUENCIAL_ORDEM_ENTREGUE BIGINT PRIMARY KEY,
    NUMERO_ORDEM_COMPRA       BIGINT NOT NULL,
    SEQUENCIAL_NOTA_ENTRADA   BIGINT NOT NULL
);

CREATE SCHEMA KORVA_FIN;
-- KORVA_FIN: customers and accounts payable with their cost distribution.

CREATE TABLE KORVA_FIN.CLIENTE (
    CODIGO_CLIENTE BIGINT PRIMARY KEY,
    RAZAO_SOCIAL   VARCHAR NOT NULL,
    CGC            VARCHAR,
    ENDERECO       VARCHAR,
    NUMERO         VARCHAR,
    BAIRRO         VARCHAR,
    CIDADE         VARCHAR,
    UF             VARCHAR,
    FONE           VARCHAR
);

-- Payable titles (installments) raised by incoming invoices.
CREATE TABLE KORVA_FIN.TITULO_PAGAR (
    SEQUENCIAL_TITULO_PAGAR BIGINT PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA BIGINT,
    CODIGO_EMPRESA          BIGINT NOT NULL,
    CODIGO_FORNECEDOR       BIGINT NOT NULL,
    NUMERO_TITULO           VARCHAR NOT NULL,
    PARCELA                 BIGINT NOT NULL,
    DATA_EMISSAO            TIMESTAMP(0) WITHOUT TIME ZONE NOT NULL,
    DATA_VENCIMENTO         TIMESTAMP(0) WITHOUT TIME ZONE NOT NULL,
    VALOR                   NUMERIC NOT NULL
);

-- How each payable title is spread over commitment accounts and cost objects.
CREATE TABLE KORVA_FIN.CUSTO_TITULO_PAGAR (
    SEQUENCIAL_CUSTO_TITULO_PAGAR BIGINT PRIMARY KEY,
    SEQUENCIAL_TITULO_PAGAR       BIGINT NOT NULL,
    CODIGO_EMPENHO                BIGINT NOT NULL,
    CODIGO_OBJETO_CUSTO           BIGINT,
    VALOR                         NUMERIC NOT NULL
);

CREATE SCHEMA KORVA_GER;
-- KORVA_GER: the management accounting registers.

-- Cost objects (centres of cost); some carry no description.
CREATE TABLE KORVA_GER.OBJETO_CUSTO (
    CODIGO_OBJETO_CUSTO BIGINT PRIMARY KEY,
    DESCRICAO           VARCHAR
);

-- Commitment accounts (empenhos), shown to the operator as the accounting account.
CREATE TABLE KORVA_GER.EMPENHO (
    CODIGO_EMPENHO BIGINT PRIMARY KEY,
    DESCRICAO      VARCHAR NOT NULL
);

CREATE SCHEMA KORVA_VEN;
-- KORVA_VEN: sales products and customer returns.

-- Products for sale; their codes are text ("PA-1001").
CREATE TABLE KORVA_VEN.PRODUTO (
    SEQUENCIAL_PRODUTO    BIGINT PRIMARY KEY,
    CODIGO_PRODUTO        VARCHAR NOT NULL UNIQUE,
    DESCRICAO             VARCHAR NOT NULL,
    CODIGO_UNIDADE_MEDIDA VARCHAR NOT NULL
);

-- A customer's return of goods, booked as an incoming invoice.
CREATE TABLE KORVA_VEN.DEVOLUCAO_CLIENTE (
    SEQUENCIAL_DEVOLUCAO    BIGINT PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA BIGINT NOT NULL,
    CODIGO_CLIENTE          BIGINT NOT NULL,
    DATA_DEVOLUCAO          TIMESTAMP(0) WITHOUT TIME ZONE NOT NULL,
    MOTIVO                  VARCHAR
);

-- Item lines of customer returns.
CREATE TABLE KORVA_VEN.ITEM_DEVOLUCAO_PRODUTO (
    SEQUENCIAL_ITEM_DEVOLUCAO BIGINT PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA   BIGINT NOT NULL,
    SEQUENCIAL_PRODUTO        BIGINT NOT NULL,
    CODIGO_ALMOXARIFADO       BIGINT NOT NULL,
    QUANTIDADE                NUMERIC NOT NULL,
    VALOR_UNITARIO            NUMERIC NOT NULL,
    VALOR_TOTAL               NUMERIC NOT NULL,
    ICMS                      NUMERIC NOT NULL,
    IPI                       NUMERIC NOT NULL,
    VALOR_IPI                 NUMERIC NOT NULL
);

CREATE SCHEMA KORVA_RH;
-- KORVA_RH: employees and the companies they work for; an employee's USERNAME is the database
-- user they log in with.

CREATE TABLE KORVA_RH.FUNCIONARIO (
    CODIGO_FUNCIONARIO BIGINT PRIMARY KEY,
    NOME               VARCHAR NOT NULL,
    USERNAME           VARCHAR
);

CREATE TABLE KORVA_RH.FUNCIONARIO_EMPRESA (
    CODIGO_FUNCIONARIO BIGINT NOT NULL,
    CODIGO_EMPRESA     BIGINT NOT NULL,
    PRIMARY KEY (CODIGO_FUNCIONARIO, CODIGO_EMPRESA)
);
