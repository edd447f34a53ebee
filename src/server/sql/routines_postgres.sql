-- The server routines on PostgreSQL. SQLite has the same routines, under the
-- same names and with the same results, as C++ functions (SqliteRoutines.cpp).
-- Dates are timestamp without time zone, to the second.

-- The server's date and time at the start of the statement, to the second.
CREATE FUNCTION sysdate() RETURNS timestamp
LANGUAGE sql STABLE
AS $$ SELECT date_trunc('second', statement_timestamp()::timestamp) $$;

-- The session's database user, in capitals.
CREATE FUNCTION db_user() RETURNS varchar
LANGUAGE sql STABLE
AS $$ SELECT upper(current_user::text)::varchar $$;

-- ts plus a number of days, fractions included (0.99999 is 23:59:59), to the
-- nearest second.
CREATE FUNCTION add_days(timestamp, numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT
AS $$ SELECT date_trunc('second', $1) + make_interval(secs => round($2 * 86400)::double precision) $$;

CREATE FUNCTION add_days(timestamp, double precision) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT
AS $$ SELECT add_days($1, $2::numeric) $$;

-- Midnight of the day.
CREATE FUNCTION trunc_day(timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT
AS $$ SELECT date_trunc('day', $1) $$;

-- "dd/mm/yyyy hh24:mi:ss".
CREATE FUNCTION fmt_datetime(timestamp) RETURNS varchar
LANGUAGE sql IMMUTABLE STRICT
AS $$ SELECT to_char($1, 'DD/MM/YYYY HH24:MI:SS')::varchar $$;

-- The next value of a sequence given by name ('SQ_BLOQUEIO_LOTE_ENTRADA').
CREATE FUNCTION next_id(text) RETURNS bigint
LANGUAGE sql VOLATILE
AS $$ SELECT nextval($1::regclass) $$;

-- The text the user reads for an engine message; the message itself when no
-- known fragment occurs in it.
CREATE FUNCTION mensagem_erro(text) RETURNS varchar
LANGUAGE sql STABLE
AS $$
SELECT COALESCE((SELECT t.mensagem FROM traducao_mensagem_erro t
                  WHERE strpos($1, t.padrao) > 0
                  ORDER BY t.ordem LIMIT 1),
                $1)::varchar
$$;

-- 1 when the session's user may see the company, else 0.
CREATE FUNCTION permissao_empresa(numeric) RETURNS integer
LANGUAGE sql STABLE
AS $$
SELECT CASE WHEN EXISTS (SELECT 1 FROM empresas_permitidas p WHERE p.codigo_empresa = $1)
            THEN 1 ELSE 0 END
$$;

-- The session's current company; 1 until set_empresa sets another (the
-- company a login of the module takes when none is configured).
CREATE FUNCTION get_empresa() RETURNS integer
LANGUAGE sql STABLE
AS $$ SELECT COALESCE(NULLIF(current_setting('orbex.empresa', true), '')::integer, 1) $$;

-- Makes the company the session's current company (a null changes nothing);
-- returns the current company.
CREATE FUNCTION set_empresa(numeric) RETURNS integer
LANGUAGE plpgsql VOLATILE
AS $$
BEGIN
  IF $1 IS NOT NULL THEN
    PERFORM set_config('orbex.empresa', trunc($1)::bigint::text, false);
  END IF;
  RETURN get_empresa();
END
$$;

-- Traceability code of a label: SIF (at least 4 digits), slaughter or
-- production day as YYMMDD, company (at least 2 digits): '1738-251128-01'.
-- A missing SIF reads 0000, a missing company 00, a missing date gives null.
-- One expression without FROM, and STABLE as to_char is, so that PostgreSQL
-- inlines it into the statement that calls it: as a function called per row
-- it was a third of a month's label search. The company is a key (bigint),
-- written without a numeric conversion; each part pads only when short, and
-- a missing date makes the whole text null through to_char.
CREATE FUNCTION formata_cod_rastreabilidade(bigint, text, timestamp) RETURNS varchar
LANGUAGE sql STABLE
AS $$
SELECT (CASE WHEN length(btrim($2)) >= 4 THEN btrim($2) ELSE lpad(COALESCE(btrim($2), ''), 4, '0') END
        || to_char($3, '"-"YYMMDD"-"')
        || CASE WHEN $1 BETWEEN 0 AND 9 THEN '0' || $1::text ELSE COALESCE($1::text, '00') END)::varchar
$$;

-- Traceability code typed on a production order, normalised: letters and
-- digits only, in capitals; ten digits take the layout of
-- formata_cod_rastreabilidade, anything else gets the company appended.
-- Empty text gives null.
-- One expression without FROM, so that PostgreSQL inlines it into the label
-- list (a third of a month's labels carry their order's code): the typed
-- text is a column there, read again at no cost, while a call per row cost
-- about 3 us. The usual text, digits and spaces, is cleaned without a
-- regular expression; the layout of ten digits is one replacement, and an
-- empty result turns the whole code null.
CREATE FUNCTION reformata_cod_rastreabilidade(bigint, text) RETURNS varchar
LANGUAGE sql IMMUTABLE
AS $$
SELECT (CASE WHEN translate(COALESCE($2, ''), '0123456789 ', '') = ''
             THEN NULLIF(CASE WHEN length(replace($2, ' ', '')) = 10
                              THEN substr(replace($2, ' ', ''), 1, 4) || '-' || substr(replace($2, ' ', ''), 5, 6)
                              ELSE replace($2, ' ', '') END, '')
             ELSE NULLIF(regexp_replace(upper(regexp_replace($2, '[^A-Za-z0-9]', '', 'g')),
                                        '^([0-9]{4})([0-9]{6})$', '\1-\2'), '')
        END
        || '-' || CASE WHEN $1 BETWEEN 0 AND 9 THEN '0' || $1::text ELSE COALESCE($1::text, '00') END)::varchar
$$;

-- Farm and town of a slaughter lot: 'Fazenda Santa Helena - Naviraí/MS'.
-- The lot's key is compared as an integer, so that its index serves it.
CREATE FUNCTION propriedade_rural_lote_cidade(numeric) RETURNS varchar
LANGUAGE sql STABLE
AS $$
SELECT (pr.nome || ' - ' || COALESCE(pr.cidade, '') || '/' || COALESCE(pr.uf, ''))::varchar
  FROM lote_abate la
  JOIN propriedade_rural pr ON pr.id_propriedade_rural = la.id_propriedade_rural
 WHERE la.id_lote_abate = CAST($1 AS bigint) AND $1 = trunc($1)
$$;

-- The online accounting: a stock move it cannot post stops the statement
-- with a "CTB_ONLINE" error. What it could not post is session state that
-- outlives the rolled-back transaction, as the findings of the failing move
-- must reach grava_inconsistencia afterwards: the label is kept in the
-- session's sequence ctb_online_etiqueta (Session.cpp), whose value no
-- rollback undoes.
CREATE FUNCTION contabilizacao_online(numeric) RETURNS integer
LANGUAGE plpgsql VOLATILE
AS $$
BEGIN
  PERFORM setval('pg_temp.ctb_online_etiqueta', $1::bigint, true);
  RAISE EXCEPTION 'CTB_ONLINE: o estoque bloqueado da etiqueta % não tem conta contábil; nada foi gravado', $1;
END
$$;

-- Copies the session user's pending accounting inconsistencies to the list,
-- after turning the label the online accounting could not post in this
-- session (if any) into one of them; returns how many.
CREATE FUNCTION grava_inconsistencia() RETURNS integer
LANGUAGE plpgsql VOLATILE
AS $$
DECLARE
  n integer;
  etiqueta bigint;
BEGIN
  IF to_regclass('pg_temp.ctb_online_etiqueta') IS NOT NULL THEN
    SELECT CASE WHEN is_called THEN last_value END INTO etiqueta FROM pg_temp.ctb_online_etiqueta;
    IF etiqueta IS NOT NULL THEN
      INSERT INTO inconsistencia_contabil_pendente
             (usuario, codigo_empresa, data, chave, especie, documento, descricao_erro)
      SELECT db_user(), a.codigo_empresa, sysdate(), l.id_lote_entrada, 'BLOQUEIO', l.numero_caixa::varchar,
             'Estoque bloqueado sem conta contábil: produto ' || p.codigo_produto || ' - ' || p.descricao
        FROM lote_entrada l
        JOIN almoxarifado a ON a.codigo_almoxarifado = l.codigo_almoxarifado
        JOIN produto p ON p.sequencial_produto = l.sequencial_produto
       WHERE l.id_lote_entrada = etiqueta;
      PERFORM setval('pg_temp.ctb_online_etiqueta', 1, false);
    END IF;
  END IF;
  INSERT INTO inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro, usuario)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro, usuario
    FROM inconsistencia_contabil_pendente
   WHERE usuario = db_user();
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- Forgets the session user's pending accounting inconsistencies (and the
-- label not posted in this session); returns how many.
CREATE FUNCTION zera_inconsistencia() RETURNS integer
LANGUAGE plpgsql VOLATILE
AS $$
DECLARE
  n integer;
BEGIN
  IF to_regclass('pg_temp.ctb_online_etiqueta') IS NOT NULL THEN
    PERFORM setval('pg_temp.ctb_online_etiqueta', 1, false);
  END IF;
  DELETE FROM inconsistencia_contabil_pendente WHERE usuario = db_user();
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- Session language settings: dates typed as text read day first (dd/mm/yyyy).
CREATE FUNCTION set_nls_parameters() RETURNS integer
LANGUAGE plpgsql VOLATILE
AS $$
BEGIN
  PERFORM set_config('datestyle', 'ISO, DMY', false);
  RETURN 0;
END
$$;
