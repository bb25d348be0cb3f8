-- The ERP's stored program units on PostgreSQL, as the SQLite extension (erp/extension) has
-- them. The library calls SCHEMA.PACKAGE.UNIT(args) as the function SCHEMA__PACKAGE__UNIT(args),
-- so the units live in schema public under that name; procedures return void. Errors carry the
-- same text as on SQLite.
--
-- What Oracle keeps in package variables is kept per database session:
-- - the current company in the session setting korva.empresa (set_config, not LOCAL), which
--   every later statement of the session reads;
-- - the enabled roles in a temporary table created by SET_ROLE, a security-definer unit, so the
--   table belongs to the schema's owner and the session's own login cannot write it;
-- - the invoice of the last refused accounting posting as a session-level shared advisory lock
--   (class 20100, the invoice key). The refusal is an error that rolls back everything
--   transactional the posting did, settings and temporary tables included; a session-level
--   advisory lock survives the rollback and is gone with the session. GRAVA_INCONSISTENCIA works
--   the inconsistencies of that invoice out again.

-- 1234.5 as '1.234,50', the money format of the ERP's messages.
CREATE FUNCTION korva.moeda_brasileira(valor numeric) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN valor < 0 AND round(abs(valor), 2) <> 0 THEN '-' ELSE '' END ||
           translate(to_char(round(abs(valor), 2), 'FM999,999,999,999,990.00'), ',.', '.,')
$$;

-- The identifier of this database session: the server process and the time it started, unique
-- among all sessions the server ever had. The hand-off rows are tagged with it.
CREATE FUNCTION korva.korva_session_id() RETURNS varchar
LANGUAGE sql STABLE AS $$
    SELECT pg_backend_pid()::varchar || '@' ||
           to_char(backend_start AT TIME ZONE 'UTC', 'YYYYMMDDHH24MISSUS')
    FROM pg_catalog.pg_stat_activity WHERE pid = pg_backend_pid()
$$;

-- SET ROLE role IDENTIFIED BY password: enables the role when the password matches its stored
-- hash (checked by the server, the password never stored nor shown); like Oracle's SET ROLE, the
-- named role replaces whatever roles were enabled.
CREATE FUNCTION public.set_role(papel varchar, senha varchar) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    nome varchar := upper(papel);
    guardado varchar;
BEGIN
    SELECT hash INTO guardado FROM korva.role_banco WHERE role = nome;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-01919: a role ''' || coalesce(nome, '') || ''' não existe';
    END IF;
    IF senha IS NULL OR senha = '' OR public.crypt(senha, guardado) <> guardado THEN
        RAISE EXCEPTION USING MESSAGE =
            'ORA-01979: senha inválida ou ausente para a role ''' || nome || '''';
    END IF;
    IF to_regclass('pg_temp.korva_role_sessao') IS NULL THEN
        CREATE TEMPORARY TABLE korva_role_sessao (role varchar PRIMARY KEY);
    END IF;
    DELETE FROM pg_temp.korva_role_sessao;
    INSERT INTO pg_temp.korva_role_sessao VALUES (nome);
END
$$;

-- 1 when SET ROLE enabled that role in this session, else 0.
CREATE FUNCTION public.session_role_enabled(papel varchar) RETURNS integer
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF to_regclass('pg_temp.korva_role_sessao') IS NULL THEN
        RETURN 0;
    END IF;
    RETURN (SELECT count(*)::integer FROM pg_temp.korva_role_sessao WHERE role = upper(papel));
END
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
LANGUAGE plpgsql STABLE AS $$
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

-- Forgets the session's refused posting (the advisory locks of class 20100 it holds).
CREATE FUNCTION korva_fis.esquece_recusa() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    chave bigint;
BEGIN
    FOR chave IN
        SELECT l.objid::bigint FROM pg_catalog.pg_locks l
         WHERE l.locktype = 'advisory' AND l.pid = pg_backend_pid() AND l.classid = 20100
           AND l.objsubid = 2
    LOOP
        -- CONTABILIZA_NOTA_ENTRADA takes it once, after forgetting the one before.
        PERFORM pg_advisory_unlock_shared(20100, chave::integer);
    END LOOP;
END
$$;

-- KORVA_FIS.PKG_CONTABILIZACAO_ONLINE.CONTABILIZA_NOTA_ENTRADA(key): the online accounting of an
-- incoming invoice. Returns 1 when the posting is accepted; refuses it with an error carrying
-- "CTB_ONLINE" when the invoice's period is closed (nothing to record) or when it finds
-- inconsistencies, which become the session's record for GRAVA_INCONSISTENCIA. Each attempt
-- starts a fresh record. Nothing else is written: the stand-in keeps no ledger.
CREATE FUNCTION public.korva_fis__pkg_contabilizacao_online__contabiliza_nota_entrada(chave numeric)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    nota record;
    encerrado timestamp(0) without time zone;
    referencia varchar;
    encontradas bigint;
    unidade constant varchar := E'\nORA-06512: em "KORVA_FIS.PKG_CONTABILIZACAO_ONLINE"';
BEGIN
    PERFORM korva_fis.esquece_recusa();
    SELECT n.sequencial_nota_entrada, n.nota_entrada, n.data_entrada
      INTO nota FROM korva_mat.nota_entrada n
     WHERE n.sequencial_nota_entrada = trunc(chave)::bigint AND chave = trunc(chave);
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-20101: Nota de entrada não encontrada (chave ' ||
            coalesce(chave::varchar, 'nula') || ').' || unidade;
    END IF;
    SELECT data_fechamento_contabil INTO encerrado FROM korva.config_korva;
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
        PERFORM pg_advisory_lock_shared(20100, nota.sequencial_nota_entrada::integer);
        RAISE EXCEPTION USING MESSAGE = 'ORA-20100: CTB_ONLINE: contabilização recusada: ' ||
            encontradas || ' inconsistência(s) contábil(eis) na ' || referencia || '.' || unidade;
    END IF;
    RETURN 1;
END
$$;

-- KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: writes the inconsistencies of the
-- session's last refused posting into KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO.
CREATE FUNCTION public.korva_fis__pkg_inconsistencia_contabil__grava_inconsistencia()
RETURNS void
LANGUAGE sql AS $$
    INSERT INTO korva_fis.inconsistencia_contabilizacao
        (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT i.codigo_empresa, i.data, i.chave_nota, i.especie, i.documento, i.descricao_erro
      FROM pg_catalog.pg_locks l
     CROSS JOIN LATERAL korva_fis.inconsistencias_nota(l.objid::bigint) i
     WHERE l.locktype = 'advisory' AND l.pid = pg_backend_pid() AND l.classid = 20100
       AND l.objsubid = 2
$$;

-- KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: forgets the refused posting.
CREATE FUNCTION public.korva_fis__pkg_inconsistencia_contabil__zera_inconsistencia()
RETURNS void
LANGUAGE sql AS $$ SELECT korva_fis.esquece_recusa() $$;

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
