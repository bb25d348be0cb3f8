-- The ERP's objects, and the engine's function pack, belong to korva_owner, a role that cannot
-- log in: whoever built them (a superuser, say) owns none, so no function of ours runs with a
-- superuser's rights. Run last, in the transaction that made the units, so that no function of
-- the owner's rights is ever seen owned by the builder. Extensions keep their installer as owner
-- (access.sql closes them to PUBLIC).
DO $$
DECLARE
    objeto record;
BEGIN
    FOR objeto IN
        SELECT n.oid::regnamespace AS esquema FROM pg_catalog.pg_namespace n
         WHERE n.nspname LIKE 'korva%'
    LOOP
        EXECUTE format('ALTER SCHEMA %s OWNER TO korva_owner', objeto.esquema);
    END LOOP;
    -- Sequences that belong to a column follow their table.
    FOR objeto IN
        SELECT c.oid::regclass AS relacao,
               CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW'
                              WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END AS tipo
          FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
         WHERE (n.nspname LIKE 'korva%' OR c.oid = 'public.erp_build'::regclass)
           AND c.relkind IN ('r', 'p', 'v', 'm', 'S')
           AND NOT EXISTS (SELECT FROM pg_catalog.pg_depend d
                            WHERE d.classid = 'pg_catalog.pg_class'::regclass
                              AND d.objid = c.oid AND d.deptype IN ('a', 'i'))
    LOOP
        EXECUTE format('ALTER %s %s OWNER TO korva_owner', objeto.tipo, objeto.relacao);
    END LOOP;
    FOR objeto IN
        SELECT p.oid::regprocedure AS funcao,
               CASE p.prokind WHEN 'p' THEN 'PROCEDURE' WHEN 'a' THEN 'AGGREGATE'
                              ELSE 'FUNCTION' END AS tipo
          FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
         WHERE (n.nspname LIKE 'korva%' OR n.nspname = 'public')
           AND NOT EXISTS (SELECT FROM pg_catalog.pg_depend e
                            WHERE e.classid = 'pg_catalog.pg_proc'::regclass
                              AND e.objid = p.oid AND e.deptype = 'e')
    LOOP
        EXECUTE format('ALTER %s %s OWNER TO korva_owner', objeto.tipo, objeto.funcao);
    END LOOP;
    FOR objeto IN
        SELECT o.oid::regoperator AS operador
          FROM pg_catalog.pg_operator o JOIN pg_catalog.pg_namespace n ON n.oid = o.oprnamespace
         WHERE (n.nspname LIKE 'korva%' OR n.nspname = 'public')
           AND NOT EXISTS (SELECT FROM pg_catalog.pg_depend e
                            WHERE e.classid = 'pg_catalog.pg_operator'::regclass
                              AND e.objid = o.oid AND e.deptype = 'e')
    LOOP
        EXECUTE format('ALTER OPERATOR %s OWNER TO korva_owner', objeto.operador);
    END LOOP;
END
$$;

-- The guard of the session's views (access.sql): its owner may only read it.
REVOKE ALL ON korva.sem_bloqueio FROM korva_owner;
GRANT SELECT ON korva.sem_bloqueio TO korva_owner;
