-- KORVA_GER: the management accounting registers.

-- Cost objects (centres of cost); some carry no description.
CREATE TABLE OBJETO_CUSTO (
    CODIGO_OBJETO_CUSTO INTEGER PRIMARY KEY,
    DESCRICAO           TEXT
);

-- Commitment accounts (empenhos), shown to the operator as the accounting account.
CREATE TABLE EMPENHO (
    CODIGO_EMPENHO INTEGER PRIMARY KEY,
    DESCRICAO      TEXT NOT NULL
);
