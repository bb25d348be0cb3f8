-- The tables that exist on PostgreSQL only. The ERP's own tables and indexes come from the
-- SQLite scripts (erp/schema/*.sql), translated by PostgresSchemaTranslator; the hand-off
-- table is access.sql's.

-- The record of how the database was built (SQLite keeps it in the main file, main.sql).
CREATE TABLE public.erp_build (
    codigo          integer PRIMARY KEY CHECK (codigo = 1),
    versao_esquema  integer NOT NULL,
    semente         bigint NOT NULL,
    escala          bigint NOT NULL,
    data_referencia timestamp(0) without time zone NOT NULL,
    usuario_banco   varchar NOT NULL,
    criado_em       timestamp(0) without time zone NOT NULL
);

-- Password-protected database roles (SET ROLE ... IDENTIFIED BY). Only a salted hash is kept,
-- as pgcrypto's crypt() makes it (bcrypt: the salt and the cost travel inside HASH), so that the
-- server checks the password itself; no operator may read this table. SQLite's ROLE_BANCO
-- keeps a PBKDF2 hash and its salt apart, checked by the ERP extension. bcrypt reads no more
-- than 72 bytes of a password: init refuses a longer one, and so does SET_ROLE.
CREATE TABLE KORVA.ROLE_BANCO (
    ROLE      VARCHAR PRIMARY KEY,
    ALGORITMO VARCHAR NOT NULL,
    ITERACOES BIGINT NOT NULL CHECK (ITERACOES > 0),
    HASH      VARCHAR NOT NULL
);

-- The role SET_ROLE enabled in each session (Oracle keeps it with the session): no operator
-- reads or writes it but through the units (access.sql). Here before the units, which read it.
CREATE TABLE KORVA.ROLE_DA_SESSAO (
    SESSION_ID VARCHAR PRIMARY KEY,
    ROLE       VARCHAR NOT NULL
);

-- What the online accounting found wrong in a refused posting: the rows of every session, tagged
-- with the session that recorded them, as SQLite's KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO_DADOS;
-- access.sql adds the view that shows a session its own. Here before the units, whose recording
-- writes it.
CREATE TABLE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO_DADOS (
    SESSION_ID     VARCHAR NOT NULL,
    CODIGO_EMPRESA BIGINT,
    DATA           TIMESTAMP(0) WITHOUT TIME ZONE,
    CHAVE          BIGINT,
    ESPECIE        VARCHAR,
    DOCUMENTO      VARCHAR,
    DESCRICAO_ERRO VARCHAR
);
