-- The ERP's stored program units on PostgreSQL, as the SQLite extension (erp/extension) has
-- them. The library calls SCHEMA.PACKAGE.UNIT(args) as the function SCHEMA__PACKAGE__UNIT(args),
-- so the units live in schema public under that name; procedures return void. Errors carry the
-- same text as on SQLite.
--
-- What Oracle keeps in package variables is kept per database session:
-- - the current company in the session setting korva.empresa (set_config, not LOCAL), which
--   every later statement of the session reads;
-- - the enabled role in KORVA.ROLE_DA_SESSAO, a table of the owner's keyed by the session
--   (access.sql), which only SET_ROLE writes;
-- - the invoice of the last refused accounting posting as a session-level shared advisory lock
--   (class 20100, the invoice key). The refusal is an error that rolls back everything
--   transactional the posting did, rows of any table included; a session-level advisory lock
--   survives the rollback and is gone with the session. Only the owner may take or release
--   advisory locks in this database (access.sql), so no other session can forge, hold or take
--   away a session's record. GRAVA_INCONSISTENCIA works the inconsistencies of that invoice out
--   again.
--
-- The units that write or lock run with the owner's rights (SECURITY DEFINER), with search_path
-- pinned to pg_catalog (pg_temp last) and every object of ours named by its schema; so do the
-- functions they call.

-- 1234.5 as '1.234,50', the money format of the ERP's messages.
CREATE FUNCTION korva.moeda_brasileira(valor numeric) RETURNS varchar
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT CASE WHEN valor < 0 AND round(abs(valor), 2) <> 0 THEN '-' ELSE '' END ||
           translate(to_char(round(abs(valor), 2), 'FM999,999,999,999,990.00'), ',.', '.,')
$$;

-- The identifier of a database session: its server process and the time it started, unique
-- among all sessions the server ever had.
CREATE FUNCTION korva.id_da_sessao(processo integer, inicio timestamptz) RETURNS varchar
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT pg_catalog.format('%s@%s', processo,
                             pg_catalog.to_char(pg_catalog.timezone('UTC', inicio),
                                                'YYYYMMDDHH24MISSUS'))::varchar
$$;

-- The identifier of this database session. What is private to a session is tagged with it; the
-- owner's functions work it out themselves, no caller hands it over. The server shows a session's
-- start to its own login and to the owner (a member of pg_read_all_stats), so the id is the same
-- whether the session's login or the owner's functions ask.
CREATE FUNCTION korva.korva_session_id() RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT korva.id_da_sessao(a.pid, a.backend_start)
      FROM pg_catalog.pg_stat_activity a WHERE a.pid = pg_catalog.pg_backend_pid()
$$;

-- SET ROLE role IDENTIFIED BY password: enables the role when the password matches its stored
-- hash (checked by the server, the password never stored nor shown); like Oracle's SET ROLE, the
-- named role replaces whatever role was enabled. A wrong password costs a second, and the
-- server's log records it (the role, the login and its process), so that guessing is slow and
-- seen. bcrypt reads no more than 72 bytes: a longer password is wrong.
CREATE FUNCTION public.set_role(papel varchar, senha varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    nome constant varchar := upper(papel);
    sessao constant varchar := korva.korva_session_id();
    guardado varchar;
BEGIN
    SELECT r.hash INTO guardado FROM korva.role_banco r WHERE r.role = nome;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-01919: a role ''' || coalesce(nome, '') || ''' não existe';
    END IF;
    IF senha IS NULL OR senha = '' OR octet_length(senha) > 72
       OR public.crypt(senha, guardado) <> guardado THEN
        RAISE LOG 'SET ROLE %: senha inválida (login %, processo %)', nome, session_user,
            pg_backend_pid();
        PERFORM pg_sleep(1);
        RAISE EXCEPTION USING MESSAGE =
            'ORA-01979: senha inválida ou ausente para a role ''' || nome || '''';
    END IF;
    IF NOT EXISTS (SELECT FROM korva.role_da_sessao r WHERE r.session_id = sessao) THEN
        PERFORM korva.esquece_sessoes_encerradas();
    END IF;
    INSERT INTO korva.role_da_sessao AS r (session_id, role) VALUES (sessao, nome)
    ON CONFLICT (session_id) DO UPDATE SET role = EXCLUDED.role;
END
$$;

-- 1 when SET ROLE enabled that role in this session, else 0.
CREATE FUNCTION public.session_role_enabled(papel varchar) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT count(*)::integer FROM korva.role_da_sessao r
     WHERE r.session_id = korva.korva_session_id() AND r.role = upper(papel)
$$;

-- KORVA.SET_NLS_PARAMETERS: the stored forms are fixed (timestamps, numeric), nothing to set;
-- the unit exists so that a connection's set-up runs as against the ERP's server.
CREATE FUNCTION public.korva__set_nls_parameters() RETURNS void
LANGUAGE sql AS $$ SELECT $$;

-- KORVA.PKG_KORVA.SET_EMPRESA(code): makes that company the session's current one; null clears it.
CREATE FUNCTION public.korva__pkg_korva__set_empresa(codigo numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF codigo IS NOT NULL AND codigo <> trunc(codigo) THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-06502: PL/SQL: erro numérico ou de valor: código de '
            'empresa ''' || codigo::varchar || ''' inválido';
    END IF;
    PERFORM set_config('korva.empresa', coalesce(trunc(codigo)::bigint::varchar, ''), false);
END
$$;

-- The same for a code given as text, which must read as a number: an argument whose type the
-- caller leaves open (a bound value, a quoted literal) comes here.
CREATE FUNCTION public.korva__pkg_korva__set_empresa(codigo varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF codigo IS NOT NULL
       AND btrim(codigo) !~ '^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$' THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-06502: PL/SQL: erro numérico ou de valor: código de '
            'empresa ''' || codigo || ''' inválido';
    END IF;
    PERFORM public.korva__pkg_korva__set_empresa(btrim(codigo)::numeric);
END
$$;

-- KORVA.PKG_KORVA.GET_EMPRESA: the session's current company, null before any SET_EMPRESA.
CREATE FUNCTION public.korva__pkg_korva__get_empresa() RETURNS bigint
LANGUAGE sql STABLE AS $$
    SELECT nullif(current_setting('korva.empresa', true), '')::bigint
$$;

-- KORVA.PKG_ERRO.MENSAGEM_ERRO(message): for an application error of the ERP (ORA-20nnn), its
-- Portuguese text alone (no code, no raising unit, nothing a driver added around it); any other
-- message unchanged.
CREATE FUNCTION public.korva__pkg_erro__mensagem_erro(mensagem varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN mensagem ~ 'ORA-20[0-9]{3}: '
                THEN rtrim(substring(mensagem FROM 'ORA-20[0-9]{3}: ([^\n]*)'), E' \t\r\n\f\v')
                ELSE mensagem END
$$;

-- What keeps an invoice from being posted: items without cost distribution or whose
-- distribution does not add up, no items, an invoice cost distribution that does not add up.
CREATE FUNCTION korva_fis.inconsistencias_nota(chave bigint)
RETURNS TABLE (codigo_empresa bigint, data timestamp(0) without time zone, chave_nota bigint,
               especie varchar, documento varchar, descricao_erro varchar)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    nota record;
    item record;
    itens bigint := 0;
    devolvidos bigint;
    rateios bigint;
    rateado numeric;
    descricao varchar;
BEGIN
    SELECT n.sequencial_nota_entrada, n.codigo_empresa, n.nota_entrada, n.especie, n.serie,
           n.data_entrada, n.valor_total
      INTO nota FROM korva_mat.nota_entrada n WHERE n.sequencial_nota_entrada = chave;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    codigo_empresa := nota.codigo_empresa;
    data := nota.data_entrada;
    chave_nota := nota.sequencial_nota_entrada;
    especie := nota.especie;
    documento := nota.nota_entrada::varchar ||
                 CASE WHEN coalesce(nota.serie, '') = '' THEN '' ELSE '/' || nota.serie END;
    FOR item IN
        SELECT i.sequencial_item_entrada, i.codigo_material, i.valor_total,
               count(o.sequencial_objeto_custo_item) AS rateios, coalesce(sum(o.valor), 0) AS soma
          FROM korva_mat.item_entrada i
          LEFT JOIN korva_mat.objeto_custo_item_entrada o
            ON o.sequencial_item_entrada = i.sequencial_item_entrada
         WHERE i.sequencial_nota_entrada = chave
         GROUP BY i.sequencial_item_entrada ORDER BY i.sequencial_item_entrada
    LOOP
        itens := itens + 1;
        descricao := 'material ' || item.codigo_material || ' (item ' ||
                     item.sequencial_item_entrada || ')';
        IF item.rateios = 0 THEN
            descricao_erro := 'O ' || descricao || ' não tem rateio por objeto de custo: nenhuma '
                'conta contábil (empenho) nem objeto de custo foi informado para o item. Informe '
                'o rateio do item na aba Custos da nota de entrada antes de contabilizá-la; sem '
                'ele a contabilização online não consegue gerar o lançamento de débito da conta '
                'de estoque ou de consumo que corresponde ao almoxarifado do item.';
            RETURN NEXT;
        ELSIF abs(item.soma - item.valor_total) > 0.005 THEN
            descricao_erro := 'O rateio por objeto de custo do ' || descricao || ' soma R$ ' ||
                korva.moeda_brasileira(item.soma) || ', diferente do valor do item, R$ ' ||
                korva.moeda_brasileira(item.valor_total) || '.';
            RETURN NEXT;
        END IF;
    END LOOP;
    SELECT count(*) INTO devolvidos FROM korva_ven.item_devolucao_produto d
     WHERE d.sequencial_nota_entrada = chave;
    IF itens = 0 AND devolvidos = 0 THEN
        descricao_erro := 'A nota de entrada não tem itens: não há valores a contabilizar.';
        RETURN NEXT;
    END IF;
    SELECT count(*), coalesce(sum(c.valor), 0) INTO rateios, rateado
      FROM korva_mat.nota_entrada_custo c WHERE c.sequencial_nota_entrada = chave;
    IF rateios > 0 AND abs(rateado - nota.valor_total) > 0.005 THEN
        descricao_erro := 'A distribuição financeira da nota soma R$ ' ||
            korva.moeda_brasileira(rateado) || ', diferente do valor total da nota, R$ ' ||
            korva.moeda_brasileira(nota.valor_total) || '.';
        RETURN NEXT;
    END IF;
END
$$;

-- The invoices of the session's refused posting (the advisory locks of class 20100 it holds).
CREATE FUNCTION korva_fis.recusa_da_sessao() RETURNS SETOF bigint
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT l.objid::bigint FROM pg_catalog.pg_locks l
     WHERE l.locktype = 'advisory' AND l.pid = pg_catalog.pg_backend_pid()
       AND l.classid = 20100 AND l.objsubid = 2
$$;

-- Forgets the session's refused posting.
CREATE FUNCTION korva_fis.esquece_recusa() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    chave bigint;
BEGIN
    FOR chave IN SELECT r FROM korva_fis.recusa_da_sessao() r LOOP
        -- CONTABILIZA_NOTA_ENTRADA takes it once, after forgetting the one before.
        PERFORM pg_catalog.pg_advisory_unlock_shared(20100, chave::integer);
    END LOOP;
END
$$;

-- KORVA_FIS.PKG_CONTABILIZACAO_ONLINE.CONTABILIZA_NOTA_ENTRADA(key): the online accounting of an
-- incoming invoice. Returns 1 when the posting is accepted; refuses it with an error carrying
-- "CTB_ONLINE" when the invoice's period is closed (nothing to record) or when it finds
-- inconsistencies, which become the session's record for GRAVA_INCONSISTENCIA. Each attempt
-- starts a fresh record. Nothing else is written: the stand-in keeps no ledger.
--
-- Postings of one invoice run one at a time: each holds the invoice's row (which no operator may
-- lock: they only read the ERP's tables) until its transaction ends. A posting that waits for
-- another longer than lock_timeout is refused with ORA-00054, not left waiting.
CREATE FUNCTION public.korva_fis__pkg_contabilizacao_online__contabiliza_nota_entrada(chave numeric)
RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp SET lock_timeout = '5s'
AS $$
DECLARE
    nota record;
    encerrado timestamp(0) without time zone;
    referencia varchar;
    encontradas bigint;
    unidade constant varchar := E'\nORA-06512: em "KORVA_FIS.PKG_CONTABILIZACAO_ONLINE"';
BEGIN
    PERFORM korva_fis.esquece_recusa();
    BEGIN
        SELECT n.sequencial_nota_entrada, n.nota_entrada, n.data_entrada
          INTO nota FROM korva_mat.nota_entrada n
         WHERE n.sequencial_nota_entrada = trunc(chave)::bigint AND chave = trunc(chave)
           FOR NO KEY UPDATE;
    EXCEPTION WHEN lock_not_available THEN
        RAISE EXCEPTION USING ERRCODE = 'lock_not_available', MESSAGE = 'ORA-00054: recurso '
            'ocupado: outra sessão está contabilizando a nota de entrada de chave ' ||
            chave::varchar || unidade;
    END;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-20101: Nota de entrada não encontrada (chave ' ||
            coalesce(chave::varchar, 'nula') || ').' || unidade;
    END IF;
    SELECT c.data_fechamento_contabil INTO encerrado FROM korva.config_korva c;
    referencia := 'nota de entrada ' || nota.nota_entrada || ', chave ' ||
                  nota.sequencial_nota_entrada;
    IF encerrado IS NOT NULL AND nota.data_entrada::date <= encerrado::date THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-20100: CTB_ONLINE: contabilização recusada: o '
            'período contábil está encerrado até ' || to_char(encerrado, 'DD/MM/YYYY') || ' (' ||
            referencia || ').' || unidade;
    END IF;
    SELECT count(*) INTO encontradas
      FROM korva_fis.inconsistencias_nota(nota.sequencial_nota_entrada);
    IF encontradas > 0 THEN
        PERFORM pg_catalog.pg_advisory_lock_shared(20100, nota.sequencial_nota_entrada::integer);

        RAISE EXCEPTION USING MESSAGE = 'ORA-20100: CTB_ONLINE: contabilização recusada: ' ||
            encontradas || ' inconsistência(s) contábil(eis) na ' || referencia || '.' || unidade;
    END IF;
    RETURN 1;
END
$$;

-- KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: writes the inconsistencies of the
-- session's last refused posting into KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (the session's
-- rows of the table behind it); the first recording of a session clears the rows of sessions
-- that have ended.
CREATE FUNCTION public.korva_fis__pkg_inconsistencia_contabil__grava_inconsistencia()
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    sessao constant varchar := korva.korva_session_id();
BEGIN
    IF NOT EXISTS (SELECT FROM korva_fis.inconsistencia_contabilizacao_dados d
                    WHERE d.session_id = sessao) THEN
        PERFORM korva.esquece_sessoes_encerradas();
    END IF;
    INSERT INTO korva_fis.inconsistencia_contabilizacao_dados
        (session_id, codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT sessao, i.codigo_empresa, i.data, i.chave_nota, i.especie, i.documento,
           i.descricao_erro
      FROM korva_fis.recusa_da_sessao() r
     CROSS JOIN LATERAL korva_fis.inconsistencias_nota(r) i;
END
$$;

-- KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: forgets the refused posting.
CREATE FUNCTION public.korva_fis__pkg_inconsistencia_contabil__zera_inconsistencia()
RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT korva_fis.esquece_recusa()
$$;

-- KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(key): the purchase orders that the
-- invoice delivered, "4512 de 02/03/2026, 4519 de 05/03/2026"; null when there are none.
CREATE FUNCTION public.korva_mat__pkg_ordem_compra_entregue__concatena_ordem_compra(chave numeric)
RETURNS varchar
LANGUAGE sql STABLE AS $$
    SELECT string_agg(o.numero_ordem_compra || ' de ' || to_char(o.data_emissao, 'DD/MM/YYYY'),
                      ', ' ORDER BY o.numero_ordem_compra)
      FROM (SELECT DISTINCT oc.numero_ordem_compra, oc.data_emissao
              FROM korva_mat.ordem_compra_entregue e
              JOIN korva_mat.ordem_compra oc ON oc.numero_ordem_compra = e.numero_ordem_compra
             WHERE e.sequencial_nota_entrada = chave::bigint) o
$$;

-- KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_VENCIMENTO_NOTA(key): the due dates and values of the
-- invoice's payable titles, "15/04/2026 R$ 1.234,56; 15/05/2026 R$ 1.234,56"; null when none.
CREATE FUNCTION public.korva_fin__pkg_titulo_pagar__concatena_vencimento_nota(chave numeric)
RETURNS varchar
LANGUAGE sql STABLE AS $$
    SELECT string_agg(to_char(t.data_vencimento, 'DD/MM/YYYY') || ' R$ ' ||
                      korva.moeda_brasileira(t.valor),
                      '; ' ORDER BY t.data_vencimento, t.parcela, t.sequencial_titulo_pagar)
      FROM korva_fin.titulo_pagar t
     WHERE t.sequencial_nota_entrada = chave::bigint
$$;
