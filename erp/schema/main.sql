-- The main file a connection opens: no ERP object, only the record of how the database was built.
CREATE TABLE ERP_BUILD (
    CODIGO         INTEGER PRIMARY KEY CHECK (CODIGO = 1),
    VERSAO_ESQUEMA INTEGER NOT NULL,
    SEMENTE        INTEGER NOT NULL,
    ESCALA         INTEGER NOT NULL,
    DATA_REFERENCIA DATE NOT NULL,
    USUARIO_BANCO  TEXT NOT NULL,
    CRIADO_EM      DATE NOT NULL
);
