-- KORVA_FIS: companies, tax tables, fixed assets and the accounting inconsistencies.

CREATE TABLE EMPRESA (
    CODIGO_EMPRESA INTEGER PRIMARY KEY,
    RAZAO_SOCIAL   TEXT NOT NULL,
    NOME_FANTASIA  TEXT,
    CGC            TEXT,
    CIDADE         TEXT,
    UF             TEXT,
    -- a Windows bitmap file image, possibly behind the 8-byte graphic header of the ERP's
    -- desktop tools (count 1, type 256, size of what follows; little-endian)
    LOGOTIPO       BLOB
);

-- How a tax situation counts: 1 taxed, 2 exempt, 3 other.
CREATE TABLE TIPO_TRIBUTACAO (
    CODIGO_TIPO_TRIBUTACAO INTEGER PRIMARY KEY,
    DESCRICAO              TEXT NOT NULL
);

-- ICMS tax situations (CST), kept as the two-digit text the tax forms use.
CREATE TABLE SITUACAO_TRIBUTARIA (
    CODIGO_SITUACAO_TRIBUTARIA TEXT PRIMARY KEY,
    DESCRICAO                  TEXT NOT NULL,
    CODIGO_TIPO_TRIBUTACAO     INTEGER NOT NULL CHECK (CODIGO_TIPO_TRIBUTACAO IN (1, 2, 3))
);

CREATE TABLE SITUACAO_TRIBUTARIA_IPI (
    CODIGO_SITUACAO_IPI    TEXT PRIMARY KEY,
    DESCRICAO              TEXT NOT NULL,
    CODIGO_TIPO_TRIBUTACAO INTEGER NOT NULL CHECK (CODIGO_TIPO_TRIBUTACAO IN (1, 2, 3))
);

CREATE TABLE SITUACAO_TRIBUTARIA_PIS_COFINS (
    CODIGO_SITUACAO_PIS_COFINS TEXT PRIMARY KEY,
    DESCRICAO                  TEXT NOT NULL,
    CODIGO_TIPO_TRIBUTACAO     INTEGER NOT NULL CHECK (CODIGO_TIPO_TRIBUTACAO IN (1, 2, 3))
);

-- Kinds of tax: 1 to 4 are the item taxes (ICMS, IPI, ICMS ST, PIS/COFINS); the others are the
-- invoice-level ones (INSS, IRRF, ISS, Funrural, ...).
CREATE TABLE TIPO_IMPOSTO (
    CODIGO_TIPO_IMPOSTO INTEGER PRIMARY KEY,
    DESCRICAO           TEXT NOT NULL
);

-- Fixed assets (bens patrimoniais).
CREATE TABLE BEM (
    ID_BEM         INTEGER PRIMARY KEY,
    CODIGO_BEM     INTEGER NOT NULL,
    DESCRICAO      TEXT,
    CODIGO_EMPRESA INTEGER NOT NULL
);

-- What the online accounting found wrong in a refused posting, recorded on request.
CREATE TABLE INCONSISTENCIA_CONTABILIZACAO (
    CODIGO_EMPRESA INTEGER,
    DATA           DATE CHECK (DATA GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    CHAVE          INTEGER,
    ESPECIE        TEXT,
    DOCUMENTO      TEXT,
    DESCRICAO_ERRO TEXT
);
