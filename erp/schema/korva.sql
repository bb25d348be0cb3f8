-- KORVA: the ERP's configuration, the database role and the session hand-off table.
-- Date-times are TEXT in the canonical form 'YYYY-MM-DD HH:MM:SS' (declared DATE).

-- The ERP's switches; exactly one row.
CREATE TABLE CONFIG_KORVA (
    CODIGO_CONFIG                INTEGER PRIMARY KEY CHECK (CODIGO_CONFIG = 1),
    NOME_SISTEMA                 TEXT NOT NULL,
    -- 1: the check report leaves the invoice-level financial distribution out
    UTILIZA_OBJETO_CUSTO_ENTRADA INTEGER,
    -- set: the invoices' own cost rows are the distribution source; null: the payable titles'
    DATA_SISTEMA_CUSTO_NE        DATE CHECK (DATA_SISTEMA_CUSTO_NE GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    -- accounting is closed up to this day, inclusive: postings entered on or before it are refused
    DATA_FECHAMENTO_CONTABIL     DATE CHECK (DATA_FECHAMENTO_CONTABIL GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')
);

-- Password-protected database roles (SET ROLE ... IDENTIFIED BY). Only a salted hash is kept.
CREATE TABLE ROLE_BANCO (
    ROLE      TEXT PRIMARY KEY,
    ALGORITMO TEXT NOT NULL,
    ITERACOES INTEGER NOT NULL CHECK (ITERACOES > 0),
    SALT      BLOB NOT NULL,
    HASH      BLOB NOT NULL
);

-- The hand-off rows of every session, tagged with the session that wrote them.
CREATE TABLE KORVA_SESSION_DADOS (
    SESSION_ID TEXT NOT NULL,
    NAME       TEXT,
    C_VALUE    TEXT,
    N_VALUE    NUMBER
);
-- The view's triggers change one row at a time by its values: the name finds it without a scan
-- of the session's rows, so consuming the hand-off takes time linear in its rows.
CREATE INDEX KORVA_SESSION_DADOS_SESSAO ON KORVA_SESSION_DADOS (SESSION_ID, NAME);

-- KORVA_SESSION: the hand-off table as a session sees it, only the rows it wrote itself (as
-- Oracle's session-private temporary tables do). KORVA_SESSION_ID() comes from the ERP extension.
CREATE VIEW KORVA_SESSION (NAME, C_VALUE, N_VALUE) AS
    SELECT NAME, C_VALUE, N_VALUE FROM KORVA_SESSION_DADOS WHERE SESSION_ID = KORVA_SESSION_ID();

CREATE TRIGGER KORVA_SESSION_INSERE INSTEAD OF INSERT ON KORVA_SESSION
BEGIN
    INSERT INTO KORVA_SESSION_DADOS (SESSION_ID, NAME, C_VALUE, N_VALUE)
    VALUES (KORVA_SESSION_ID(), NEW.NAME, NEW.C_VALUE, NEW.N_VALUE);
END;

-- Rows with equal values cannot be told apart through the view, so a change reaches all of them,
-- as any condition that matches one matches the others.
CREATE TRIGGER KORVA_SESSION_ALTERA INSTEAD OF UPDATE ON KORVA_SESSION
BEGIN
    UPDATE KORVA_SESSION_DADOS SET NAME = NEW.NAME, C_VALUE = NEW.C_VALUE, N_VALUE = NEW.N_VALUE
    WHERE SESSION_ID = KORVA_SESSION_ID()
      AND NAME IS OLD.NAME AND C_VALUE IS OLD.C_VALUE AND N_VALUE IS OLD.N_VALUE;
END;

CREATE TRIGGER KORVA_SESSION_EXCLUI INSTEAD OF DELETE ON KORVA_SESSION
BEGIN
    DELETE FROM KORVA_SESSION_DADOS
    WHERE SESSION_ID = KORVA_SESSION_ID()
      AND NAME IS OLD.NAME AND C_VALUE IS OLD.C_VALUE AND N_VALUE IS OLD.N_VALUE;
END;
