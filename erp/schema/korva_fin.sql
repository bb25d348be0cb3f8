-- KORVA_FIN: customers and accounts payable with their cost distribution.

CREATE TABLE CLIENTE (
    CODIGO_CLIENTE INTEGER PRIMARY KEY,
    RAZAO_SOCIAL   TEXT NOT NULL,
    CGC            TEXT,
    ENDERECO       TEXT,
    NUMERO         TEXT,
    BAIRRO         TEXT,
    CIDADE         TEXT,
    UF             TEXT,
    FONE           TEXT
);

-- Payable titles (installments) raised by incoming invoices.
CREATE TABLE TITULO_PAGAR (
    SEQUENCIAL_TITULO_PAGAR INTEGER PRIMARY KEY,
    SEQUENCIAL_NOTA_ENTRADA INTEGER,
    CODIGO_EMPRESA          INTEGER NOT NULL,
    CODIGO_FORNECEDOR       INTEGER NOT NULL,
    NUMERO_TITULO           TEXT NOT NULL,
    PARCELA                 INTEGER NOT NULL,
    DATA_EMISSAO            DATE NOT NULL CHECK (DATA_EMISSAO GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    DATA_VENCIMENTO         DATE NOT NULL CHECK (DATA_VENCIMENTO GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    VALOR                   REAL NOT NULL
);

-- How each payable title is spread over commitment accounts and cost objects.
CREATE TABLE CUSTO_TITULO_PAGAR (
    SEQUENCIAL_CUSTO_TITULO_PAGAR INTEGER PRIMARY KEY,
    SEQUENCIAL_TITULO_PAGAR       INTEGER NOT NULL,
    CODIGO_EMPENHO                INTEGER NOT NULL,
    CODIGO_OBJETO_CUSTO           INTEGER,
    VALOR                         REAL NOT NULL
);
