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

-- What the online accounting found wrong in a refused posting, recorded on request, tagged with
-- the session that recorded it. The error dialog of every operator records the inconsistencies
-- of its own refused posting, lists every row it sees and deletes every row it sees: on a table
-- shared by all sessions one operator's listing would show another's rows and its clean-up
-- delete them before they were shown.
CREATE TABLE INCONSISTENCIA_CONTABILIZACAO_DADOS (
    SESSION_ID     TEXT NOT NULL,
    CODIGO_EMPRESA INTEGER,
    DATA           DATE CHECK (DATA GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    CHAVE          INTEGER,
    ESPECIE        TEXT,
    DOCUMENTO      TEXT,
    DESCRICAO_ERRO TEXT
);
-- The view's triggers find a session's rows without a scan of the others' (rows a session left
-- behind, ended before its clean-up, stay there).
CREATE INDEX INCONSISTENCIA_CONTABILIZACAO_DADOS_SESSAO
    ON INCONSISTENCIA_CONTABILIZACAO_DADOS (SESSION_ID);

-- INCONSISTENCIA_CONTABILIZACAO: the inconsistencies as a session sees them, only the rows it
-- recorded itself (as the hand-off view KORVA.KORVA_SESSION shows only the session's own rows).
-- KORVA_SESSION_ID() comes from the ERP extension. The operators record and clear the rows, and
-- never change them: the view takes inserts and deletes only.
CREATE VIEW INCONSISTENCIA_CONTABILIZACAO
    (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) AS
    SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO
    FROM INCONSISTENCIA_CONTABILIZACAO_DADOS WHERE SESSION_ID = KORVA_SESSION_ID();

CREATE TRIGGER INCONSISTENCIA_CONTABILIZACAO_INSERE INSTEAD OF INSERT
    ON INCONSISTENCIA_CONTABILIZACAO
BEGIN
    INSERT INTO INCONSISTENCIA_CONTABILIZACAO_DADOS
        (SESSION_ID, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
    VALUES (KORVA_SESSION_ID(), NEW.CODIGO_EMPRESA, NEW.DATA, NEW.CHAVE, NEW.ESPECIE,
            NEW.DOCUMENTO, NEW.DESCRICAO_ERRO);
END;

-- Rows with equal values cannot be told apart through the view, so deleting one deletes all of
-- them, as any condition that matches one matches the others.
CREATE TRIGGER INCONSISTENCIA_CONTABILIZACAO_EXCLUI INSTEAD OF DELETE
    ON INCONSISTENCIA_CONTABILIZACAO
BEGIN
    DELETE FROM INCONSISTENCIA_CONTABILIZACAO_DADOS
    WHERE SESSION_ID = KORVA_SESSION_ID()
      AND CODIGO_EMPRESA IS OLD.CODIGO_EMPRESA AND DATA IS OLD.DATA AND CHAVE IS OLD.CHAVE
      AND ESPECIE IS OLD.ESPECIE AND DOCUMENTO IS OLD.DOCUMENTO
      AND DESCRICAO_ERRO IS OLD.DESCRICAO_ERRO;
END;
