-- The parameter hand-off table and who may reach what.
--
-- KORVA.KORVA_SESSION is private to each database session, as Oracle's session-private
-- temporary tables are: the rows live in KORVA_SESSION_DADOS tagged with the session that wrote
-- them, and row-level security lets a session see, change and delete only its own. The policy
-- binds every role that is not the owner (the login roles are neither owners nor superusers,
-- who would pass by it). The view shows the three columns the host and the library name and
-- runs with the caller's rights (security_invoker), so the policy applies through it.
CREATE TABLE korva.korva_session_dados (
    session_id varchar NOT NULL DEFAULT korva.korva_session_id(),
    name       varchar,
    c_value    varchar,
    n_value    numeric
);
CREATE INDEX korva_session_dados_sessao ON korva.korva_session_dados (session_id, name);
ALTER TABLE korva.korva_session_dados ENABLE ROW LEVEL SECURITY;
-- The session id in a subquery: worked out once per statement, not once per row.
CREATE POLICY korva_session_privada ON korva.korva_session_dados
    USING (session_id = (SELECT korva.korva_session_id()))
    WITH CHECK (session_id = (SELECT korva.korva_session_id()));

CREATE VIEW korva.korva_session WITH (security_invoker = true) AS
    SELECT name, c_value, n_value FROM korva.korva_session_dados;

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

-- KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO is private to each session the same way: the error
-- dialog of every operator records the inconsistencies of its own refused posting, lists every
-- row it sees and deletes every row it sees. On a table shared by all sessions one operator's
-- listing would show another's rows and its clean-up delete them before they were shown.
ALTER TABLE korva_fis.inconsistencia_contabilizacao
    ADD COLUMN session_id varchar NOT NULL DEFAULT korva.korva_session_id();
ALTER TABLE korva_fis.inconsistencia_contabilizacao ENABLE ROW LEVEL SECURITY;
CREATE POLICY inconsistencia_da_sessao ON korva_fis.inconsistencia_contabilizacao
    USING (session_id = (SELECT korva.korva_session_id()))
    WITH CHECK (session_id = (SELECT korva.korva_session_id()));
