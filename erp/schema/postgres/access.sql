-- What is private to each database session, and who may reach what.
--
-- The roles (made by init before this script runs): korva_owner, which owns every object of the
-- ERP and cannot log in; korva_operators, which cannot log in either and holds the grants that
-- its members, one login per operator, use. The operators read the ERP's tables and write
-- nothing of them: what a session writes (the parameter hand-off, the inconsistencies its error
-- dialog records and clears, the role it enabled) lives in tables of the owner's, tagged with the
-- session, and reaches them only through functions of the owner's (SECURITY DEFINER) that work
-- the session out for themselves. Each of those functions pins search_path to pg_catalog
-- (pg_temp last, where the server never looks for functions or operators) and names every object
-- of ours by its schema, so nothing a caller creates or names runs with the owner's rights.

-- Stands in the query of every view the operators may write through. LOCK TABLE on a view
-- reaches the relations of the view's query too, each checked against the view owner's rights;
-- the owner may only read this table, so the right to delete a session's rows through the view
-- never becomes the right to lock the view against every other session. It stays empty.
CREATE TABLE korva.sem_bloqueio (nada boolean);
REVOKE ALL ON korva.sem_bloqueio FROM PUBLIC;

-- KORVA.KORVA_SESSION, the parameter hand-off, private to each database session as Oracle's
-- session-private temporary tables are: the rows of every session in KORVA_SESSION_DADOS, the
-- view showing a session its own. A session keeps at most 1000 rows (the host hands over a
-- dozen); its first row clears the rows of sessions that have ended.
CREATE TABLE korva.korva_session_dados (
    session_id varchar NOT NULL,
    name       varchar,
    c_value    varchar,
    n_value    numeric
);
CREATE INDEX korva_session_dados_sessao ON korva.korva_session_dados (session_id, name);

-- The rows of sessions that have ended: gone with them. The owner sees when every session of the
-- server started (pg_read_all_stats); should it not, nothing is cleared, as a session whose start
-- it cannot see might be alive. Rows another session is clearing at the same time are left to it
-- (SKIP LOCKED): a clearing session whose transaction stays open never holds up the others.
CREATE FUNCTION korva.esquece_sessoes_encerradas() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    vivas varchar[];
BEGIN
    IF EXISTS (SELECT FROM pg_catalog.pg_stat_activity a WHERE a.backend_start IS NULL) THEN
        RETURN;
    END IF;
    vivas := ARRAY(SELECT korva.id_da_sessao(a.pid, a.backend_start)
                     FROM pg_catalog.pg_stat_activity a);
    DELETE FROM korva.korva_session_dados d
     WHERE d.ctid = ANY (ARRAY(SELECT e.ctid FROM korva.korva_session_dados e
                                WHERE e.session_id <> ALL (vivas) FOR UPDATE SKIP LOCKED));
    DELETE FROM korva_fis.inconsistencia_contabilizacao_dados d
     WHERE d.ctid = ANY (ARRAY(SELECT e.ctid FROM korva_fis.inconsistencia_contabilizacao_dados e
                                WHERE e.session_id <> ALL (vivas) FOR UPDATE SKIP LOCKED));
    DELETE FROM korva.role_da_sessao r
     WHERE r.ctid = ANY (ARRAY(SELECT e.ctid FROM korva.role_da_sessao e
                                WHERE e.session_id <> ALL (vivas) FOR UPDATE SKIP LOCKED));
END
$$;

-- The session id in a subquery: worked out once per statement, not once per row.
CREATE VIEW korva.korva_session AS
    SELECT d.name, d.c_value, d.n_value
      FROM korva.korva_session_dados d
     WHERE d.session_id = (SELECT korva.korva_session_id())
       AND NOT EXISTS (SELECT FROM korva.sem_bloqueio);

CREATE FUNCTION korva.korva_session_insere() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    sessao constant varchar := korva.korva_session_id();
    limite constant integer := 1000;
BEGIN
    IF NOT EXISTS (SELECT FROM korva.korva_session_dados d WHERE d.session_id = sessao) THEN
        PERFORM korva.esquece_sessoes_encerradas();
    ELSIF (SELECT count(*) FROM korva.korva_session_dados d WHERE d.session_id = sessao)
          >= limite THEN
        RAISE EXCEPTION USING ERRCODE = 'program_limit_exceeded', MESSAGE =
            'ORA-20050: KORVA.KORVA_SESSION: a sessão já guarda ' || limite ||
            ' linhas, o máximo';
    END IF;
    INSERT INTO korva.korva_session_dados (session_id, name, c_value, n_value)
    VALUES (sessao, NEW.name, NEW.c_value, NEW.n_value);
    RETURN NEW;
END
$$;

-- Rows with equal values cannot be told apart through the view: changing or deleting one does
-- the same to all of them, as any condition that matches one matches the others.
CREATE FUNCTION korva.korva_session_altera() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    UPDATE korva.korva_session_dados d
       SET name = NEW.name, c_value = NEW.c_value, n_value = NEW.n_value
     WHERE d.session_id = korva.korva_session_id() AND d.name IS NOT DISTINCT FROM OLD.name
       AND d.c_value IS NOT DISTINCT FROM OLD.c_value
       AND d.n_value IS NOT DISTINCT FROM OLD.n_value;
    RETURN NEW;
END
$$;

CREATE FUNCTION korva.korva_session_exclui() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    DELETE FROM korva.korva_session_dados d
     WHERE d.session_id = korva.korva_session_id() AND d.name IS NOT DISTINCT FROM OLD.name
       AND d.c_value IS NOT DISTINCT FROM OLD.c_value
       AND d.n_value IS NOT DISTINCT FROM OLD.n_value;
    RETURN OLD;
END
$$;

CREATE TRIGGER korva_session_insere INSTEAD OF INSERT ON korva.korva_session
    FOR EACH ROW EXECUTE FUNCTION korva.korva_session_insere();
CREATE TRIGGER korva_session_altera INSTEAD OF UPDATE ON korva.korva_session
    FOR EACH ROW EXECUTE FUNCTION korva.korva_session_altera();
CREATE TRIGGER korva_session_exclui INSTEAD OF DELETE ON korva.korva_session
    FOR EACH ROW EXECUTE FUNCTION korva.korva_session_exclui();

-- KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO, private to each session the same way: the error dialog
-- of every operator records the inconsistencies of its own refused posting, lists every row it
-- sees and deletes every row it sees. On a table shared by all sessions one operator's listing
-- would show another's rows and its clean-up delete them before they were shown. The operators
-- record (GRAVA_INCONSISTENCIA writes the rows itself) and clear the rows, and never change them.
CREATE INDEX inconsistencia_contabilizacao_dados_sessao
    ON korva_fis.inconsistencia_contabilizacao_dados (session_id);

CREATE VIEW korva_fis.inconsistencia_contabilizacao AS
    SELECT d.codigo_empresa, d.data, d.chave, d.especie, d.documento, d.descricao_erro
      FROM korva_fis.inconsistencia_contabilizacao_dados d
     WHERE d.session_id = (SELECT korva.korva_session_id())
       AND NOT EXISTS (SELECT FROM korva.sem_bloqueio);

CREATE FUNCTION korva_fis.inconsistencia_contabilizacao_insere() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    INSERT INTO korva_fis.inconsistencia_contabilizacao_dados
        (session_id, codigo_empresa, data, chave, especie, documento, descricao_erro)
    VALUES (korva.korva_session_id(), NEW.codigo_empresa, NEW.data, NEW.chave, NEW.especie,
            NEW.documento, NEW.descricao_erro);
    RETURN NEW;
END
$$;

CREATE FUNCTION korva_fis.inconsistencia_contabilizacao_exclui() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    DELETE FROM korva_fis.inconsistencia_contabilizacao_dados d
     WHERE d.session_id = korva.korva_session_id()
       AND d.codigo_empresa IS NOT DISTINCT FROM OLD.codigo_empresa
       AND d.data IS NOT DISTINCT FROM OLD.data AND d.chave IS NOT DISTINCT FROM OLD.chave
       AND d.especie IS NOT DISTINCT FROM OLD.especie
       AND d.documento IS NOT DISTINCT FROM OLD.documento
       AND d.descricao_erro IS NOT DISTINCT FROM OLD.descricao_erro;
    RETURN OLD;
END
$$;

CREATE TRIGGER inconsistencia_contabilizacao_insere
    INSTEAD OF INSERT ON korva_fis.inconsistencia_contabilizacao
    FOR EACH ROW EXECUTE FUNCTION korva_fis.inconsistencia_contabilizacao_insere();
CREATE TRIGGER inconsistencia_contabilizacao_exclui
    INSTEAD OF DELETE ON korva_fis.inconsistencia_contabilizacao
    FOR EACH ROW EXECUTE FUNCTION korva_fis.inconsistencia_contabilizacao_exclui();

-- The database user, as Oracle's USER gives it (upper case); the engine's function pack may
-- bring its own, which is then kept.
DO $$
BEGIN
    IF to_regprocedure('public.session_user_name()') IS NULL THEN
        CREATE FUNCTION public.session_user_name() RETURNS varchar
        LANGUAGE sql STABLE AS 'SELECT upper(session_user)::varchar';
    END IF;
END
$$;

-- What the operators may do in this database: connect (not create anything, temporary objects
-- included), read the ERP's tables but the role hashes and what is private to each session, go
-- through the session's views, and call the units.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
DO $$
BEGIN
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO korva_operators', current_database());
END
$$;
DO $$
DECLARE
    esquema regnamespace;
BEGIN
    FOR esquema IN SELECT n.oid FROM pg_catalog.pg_namespace n WHERE n.nspname LIKE 'korva%' LOOP
        EXECUTE format('GRANT USAGE ON SCHEMA %s TO korva_operators', esquema);
        EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %s TO korva_operators', esquema);
    END LOOP;
END
$$;
REVOKE ALL ON korva.role_banco, korva.role_da_sessao, korva.korva_session_dados,
    korva_fis.inconsistencia_contabilizacao_dados, korva.sem_bloqueio FROM korva_operators;
GRANT SELECT, INSERT, UPDATE, DELETE ON korva.korva_session TO korva_operators;
GRANT SELECT, INSERT, DELETE ON korva_fis.inconsistencia_contabilizacao TO korva_operators;
GRANT SELECT ON public.erp_build TO korva_operators;

-- The functions that run with the owner's rights: the units the library calls (in public) for
-- the operators only; the others (the views' triggers, what the units call) for no one but the
-- owner.
DO $$
DECLARE
    funcao record;
BEGIN
    FOR funcao IN
        SELECT p.oid::regprocedure AS nome, n.nspname = 'public' AS unidade
          FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
         WHERE p.prosecdef AND (n.nspname LIKE 'korva%' OR n.nspname = 'public')
    LOOP
        EXECUTE format('REVOKE ALL ON ROUTINE %s FROM PUBLIC', funcao.nome);
        IF funcao.unidade THEN
            EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO korva_operators', funcao.nome);
        END IF;
    END LOOP;
END
$$;

-- Advisory locks are the owner's alone in this database: they keep each session's refused
-- posting (units.sql), which no other session may then hold, take or wait on.
DO $$
DECLARE
    funcao regprocedure;
BEGIN
    FOR funcao IN
        SELECT p.oid FROM pg_catalog.pg_proc p
         WHERE p.pronamespace = 'pg_catalog'::regnamespace
           AND p.proname ~ '^pg_(try_)?advisory_'
    LOOP
        EXECUTE format('REVOKE EXECUTE ON ROUTINE %s FROM PUBLIC', funcao);
        EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO korva_owner', funcao);
    END LOOP;
END
$$;

-- pgcrypto serves SET_ROLE, which runs as the owner. Of orafce, everyone keeps what the engine's
-- function pack calls (oracle_functions.sql), as the caller: SUBSTR and TRUNC of a date. Every
-- other function, schema and relation of the extension is closed to PUBLIC, whatever the
-- installed version brings: some run as their owner, a superuser (DBMS_ALERT, DBMS_PIPE), some
-- reach the server's files (UTL_FILE).
DO $$
DECLARE
    funcao regprocedure;
    esquema regnamespace;
    relacao regclass;
BEGIN
    FOR funcao IN
        SELECT p.oid FROM pg_catalog.pg_proc p
          JOIN pg_catalog.pg_depend e ON e.classid = 'pg_catalog.pg_proc'::regclass
                                     AND e.objid = p.oid AND e.deptype = 'e'
          JOIN pg_catalog.pg_extension x ON x.oid = e.refobjid
         WHERE x.extname IN ('pgcrypto', 'orafce')
           AND p.oid::regprocedure::text NOT IN (
                   'oracle.substr(text,integer)',
                   'oracle.substr(text,integer,integer)',
                   'oracle.trunc(timestamp without time zone,text)')
    LOOP
        EXECUTE format('REVOKE ALL ON ROUTINE %s FROM PUBLIC', funcao);
    END LOOP;
    FOR funcao IN
        SELECT p.oid FROM pg_catalog.pg_proc p
          JOIN pg_catalog.pg_depend e ON e.classid = 'pg_catalog.pg_proc'::regclass
                                     AND e.objid = p.oid AND e.deptype = 'e'
          JOIN pg_catalog.pg_extension x ON x.oid = e.refobjid
         WHERE x.extname = 'pgcrypto'
    LOOP
        EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO korva_owner', funcao);
    END LOOP;
    FOR esquema IN
        SELECT e.objid FROM pg_catalog.pg_depend e
          JOIN pg_catalog.pg_extension x ON x.oid = e.refobjid
         WHERE x.extname = 'orafce' AND e.classid = 'pg_catalog.pg_namespace'::regclass
           AND e.deptype = 'e' AND e.objid <> 'oracle'::regnamespace
    LOOP
        EXECUTE format('REVOKE ALL ON SCHEMA %s FROM PUBLIC', esquema);
    END LOOP;
    FOR relacao IN
        SELECT e.objid FROM pg_catalog.pg_depend e
          JOIN pg_catalog.pg_extension x ON x.oid = e.refobjid
         WHERE x.extname = 'orafce' AND e.classid = 'pg_catalog.pg_class'::regclass
           AND e.deptype = 'e'
           AND (SELECT c.relkind FROM pg_catalog.pg_class c WHERE c.oid = e.objid)
               IN ('r', 'v', 'm', 'p', 'f')
    LOOP
        EXECUTE format('REVOKE ALL ON %s FROM PUBLIC', relacao);
    END LOOP;
END
$$;
