-- Oracle's functions on PostgreSQL, under the names the library's SQL dialect writes
-- (ORA_<name>, SESSION_USER_NAME), in schema public. Run after CREATE EXTENSION orafce,
-- whose functions (schema oracle) give Oracle's rules where they exist. DECODE, NVL, SIGN and
-- '||' need none: the dialect writes PostgreSQL's own expressions for them; ORA_NVL, ORA_SIGN,
-- ORA_CONCAT and ORA_STR are here for SQL written by hand against the same names as on SQLite.
--
-- Oracle holds an empty text NULL: a function that could give '' gives NULL. Dates are
-- timestamp without time zone (wall-clock values). Errors carry Oracle's codes.

-- The session's user as Oracle reports it (USER): the login name in upper case.
CREATE OR REPLACE FUNCTION public.session_user_name() RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT upper(session_user::text) $$;

-- SYSDATE: the server's wall clock, whole seconds.
CREATE OR REPLACE FUNCTION public.ora_sysdate() RETURNS timestamp(0) without time zone
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT localtimestamp(0) $$;

-- A text read as an Oracle number, or ORA-01722.
CREATE OR REPLACE FUNCTION public.ora_number(value text) RETURNS numeric
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
    AS $$
BEGIN
    IF value IS NULL OR value = '' THEN
        RETURN NULL;
    END IF;
    IF btrim(value) !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
        RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    RETURN btrim(value)::numeric;
END
$$;

-- Raises an Oracle error about a value; the value is an argument so that the planner, which
-- folds immutable calls of constants, never raises it for a branch that is not taken.
CREATE OR REPLACE FUNCTION public.ora_fail(message text, culprit anyelement) RETURNS anyelement
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
    AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = message;
END
$$;

-- A numeric as the library's numbers: NaN and the infinities (from the texts 'nan', 'inf')
-- are no number, and a number beyond a double's range overflows (as on SQLite).
CREATE OR REPLACE FUNCTION public.ora_checked(value numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN value IN ('NaN', 'Infinity', '-Infinity')
                THEN public.ora_fail('ORA-01722: invalid number', value)
                WHEN abs(value) > 1.7976931348623157e308 THEN public.ora_fail('ORA-01426: numeric overflow', value)
                ELSE value END
$$;

-- Oracle compares a text with a number as numbers, and fails on a text that is no number:
-- operators for text beside numeric (integers reach them through their implicit cast). Two
-- columns of one type keep PostgreSQL's own operators, and their indexes.
CREATE OR REPLACE FUNCTION public.ora_compare(a text, b numeric) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT sign(public.ora_number(a) - public.ora_checked(b))::integer $$;
DO $$
DECLARE
    op text[];
BEGIN
    FOREACH op SLICE 1 IN ARRAY ARRAY[['=', 'eq', '= 0', '='], ['<>', 'ne', '<> 0', '<>'],
                                      ['<', 'lt', '< 0', '>'], ['>', 'gt', '> 0', '<'],
                                      ['<=', 'le', '<= 0', '>='], ['>=', 'ge', '>= 0', '<=']] LOOP
        EXECUTE format('CREATE OR REPLACE FUNCTION public.ora_text_%s_number(a text, b numeric)'
                       ' RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE'
                       ' AS $f$ SELECT public.ora_compare(a, b) %s $f$', op[2], op[3]);
        EXECUTE format('CREATE OR REPLACE FUNCTION public.ora_number_%s_text(a numeric, b text)'
                       ' RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE'
                       ' AS $f$ SELECT public.ora_compare(b, a) %s $f$', op[2], op[4] || ' 0');
        IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = op[1]
                       AND oprleft = 'text'::regtype AND oprright = 'numeric'::regtype) THEN
            EXECUTE format('CREATE OPERATOR public.%s (LEFTARG = text, RIGHTARG = numeric,'
                           ' FUNCTION = public.ora_text_%s_number)', op[1], op[2]);
            EXECUTE format('CREATE OPERATOR public.%s (LEFTARG = numeric, RIGHTARG = text,'
                           ' FUNCTION = public.ora_number_%s_text)', op[1], op[2]);
        END IF;
    END LOOP;
END
$$;

-- The divisor of '/': Oracle divides exactly and refuses zero.
CREATE OR REPLACE FUNCTION public.ora_divisor(divisor numeric) RETURNS numeric
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
    AS $$
BEGIN
    IF public.ora_checked(divisor) = 0 THEN
        RAISE EXCEPTION 'ORA-01476: divisor is equal to zero';
    END IF;
    RETURN divisor;
END
$$;
CREATE OR REPLACE FUNCTION public.ora_divisor(divisor double precision) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT public.ora_divisor(divisor::numeric) $$;
CREATE OR REPLACE FUNCTION public.ora_divisor(divisor text) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT public.ora_divisor(public.ora_number(divisor)) $$;

-- A position or length within what a text can hold (a larger one means the same).
CREATE OR REPLACE FUNCTION public.ora_position(value numeric) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT greatest(least(trunc(public.ora_checked(value)), 1073741824), -1073741824)::integer
$$;

-- SUBSTR: position 0 acts as 1, a negative one counts from the end (orafce's).
CREATE OR REPLACE FUNCTION public.ora_substr(value text, start numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT NULLIF(oracle.substr(value::varchar, public.ora_position(start)), '') $$;
CREATE OR REPLACE FUNCTION public.ora_substr(value text, start numeric, length numeric)
    RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT NULLIF(oracle.substr(value::varchar, public.ora_position(start),
                                public.ora_position(length)), '')
$$;

-- TO_CHAR: a number without a format in Oracle's shortest form (0.5 is '.5'); with
-- a format, PostgreSQL's number and date formats, which are Oracle's but for '$' (Oracle's
-- dollar sign goes just before the digits; PostgreSQL would copy it where it stands). A text
-- argument is read as a number, or else as a date.
CREATE OR REPLACE FUNCTION public.ora_to_char(value numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT regexp_replace(trim_scale(public.ora_checked(value))::text, '^(-?)0\.', '\1.') $$;
CREATE OR REPLACE FUNCTION public.ora_to_char(value double precision) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT public.ora_to_char(value::numeric) $$;
CREATE OR REPLACE FUNCTION public.ora_to_char(value numeric, format text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    -- A number too wide for the format: Oracle fills the whole width with '#'.
    SELECT CASE WHEN r LIKE '%#%' THEN repeat('#', length(r) + dollars)
                WHEN dollars = 1 THEN regexp_replace(r, '^( *[-+<]?)', '\1$')
                ELSE NULLIF(r, '') END
      FROM (SELECT pg_catalog.to_char(public.ora_checked(value), replace(format, '$', '')) r,
                   CASE WHEN length(format) - length(replace(format, '$', '')) > 1
                        THEN public.ora_fail('ORA-01481: invalid number format model', length(format))
                        ELSE length(format) - length(replace(format, '$', '')) END dollars) f
$$;
CREATE OR REPLACE FUNCTION public.ora_to_char(value double precision, format text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT public.ora_to_char(value::numeric, format) $$;
CREATE OR REPLACE FUNCTION public.ora_to_char(value timestamp without time zone) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.to_char(value, 'DD/MM/YYYY HH24:MI:SS') $$;
-- Oracle's FM turns fill mode on for the rest of a date format (until the next FM);
-- PostgreSQL's applies to the next element only: each element after it gets its own FM.
CREATE OR REPLACE FUNCTION public.ora_date_format(format text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
    AS $$
DECLARE
    parts text[] := string_to_array(format, '"');
    fill boolean := false;
    result text := '';
    piece text;
    element text;
BEGIN
    IF position('fm' IN lower(format)) = 0 THEN
        RETURN format;
    END IF;
    FOR i IN 1 .. coalesce(array_length(parts, 1), 0) LOOP
        IF i % 2 = 0 THEN -- "quoted text"
            result := result || '"' || parts[i] || '"';
            CONTINUE;
        END IF;
        piece := parts[i];
        WHILE piece <> '' LOOP
            element := (regexp_match(piece,
                '^(FM|SSSSS|MONTH|YYYY|RRRR|HH24|HH12|A\.M\.|P\.M\.|YYY|DDD|MON|DAY|YY|RR|MM|DD|DY|HH|MI|SS|AM|PM|Y|D|Q|.)',
                'i'))[1];
            IF upper(element) = 'FM' THEN
                fill := NOT fill;
            ELSIF fill AND (length(element) > 1 OR element ~* '^[YDQ]$') THEN
                result := result || 'FM' || element;
            ELSE
                result := result || element;
            END IF;
            piece := substr(piece, length(element) + 1);
        END LOOP;
    END LOOP;
    RETURN result;
END
$$;
CREATE OR REPLACE FUNCTION public.ora_to_char(value timestamp without time zone, format text)
    RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT NULLIF(pg_catalog.to_char(value, public.ora_date_format(format)), '') $$;
CREATE OR REPLACE FUNCTION public.ora_to_char(value text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT NULLIF(value, '') $$;
CREATE OR REPLACE FUNCTION public.ora_to_char(value text, format text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
    AS $$
BEGIN
    IF value IS NULL OR value = '' THEN
        RETURN NULL;
    END IF;
    IF btrim(value) ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
        RETURN public.ora_to_char(btrim(value)::numeric, format);
    END IF;
    RETURN public.ora_to_char(value::timestamp without time zone, format);
END
$$;

-- TRUNC of a number (toward zero, to some decimals) or of a date (to the day, or to a unit
-- given by an Oracle format: orafce's).
CREATE OR REPLACE FUNCTION public.ora_trunc(value numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.trunc(public.ora_checked(value)) $$;
CREATE OR REPLACE FUNCTION public.ora_trunc(value numeric, places numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN places IS NOT NULL
                THEN pg_catalog.trunc(public.ora_checked(value),
                                      greatest(least(public.ora_checked(places), 1000),
                                               -1000)::integer) END
$$;
CREATE OR REPLACE FUNCTION public.ora_trunc(value double precision) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.trunc(value::numeric) $$;
CREATE OR REPLACE FUNCTION public.ora_trunc(value double precision, places numeric)
    RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT public.ora_trunc(value::numeric, places) $$;
CREATE OR REPLACE FUNCTION public.ora_trunc(value timestamp without time zone)
    RETURNS timestamp without time zone
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT date_trunc('day', value) $$;
CREATE OR REPLACE FUNCTION public.ora_trunc(value timestamp without time zone, format text)
    RETURNS timestamp without time zone
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT oracle.trunc(value, format) $$;
CREATE OR REPLACE FUNCTION public.ora_trunc(value text, format text)
    RETURNS timestamp without time zone
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT oracle.trunc(value::timestamp without time zone, format) $$;
CREATE OR REPLACE FUNCTION public.ora_trunc(value text) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.trunc(public.ora_number(value)) $$;

-- LEAST and GREATEST: NULL when any argument is NULL (PostgreSQL's own skip NULLs).
CREATE OR REPLACE FUNCTION public.ora_least(VARIADIC arguments anycompatiblearray)
    RETURNS anycompatible
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN array_position(arguments, NULL) IS NOT NULL THEN NULL
                ELSE (SELECT min(a) FROM unnest(arguments) a) END
$$;
CREATE OR REPLACE FUNCTION public.ora_greatest(VARIADIC arguments anycompatiblearray)
    RETURNS anycompatible
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN array_position(arguments, NULL) IS NOT NULL THEN NULL
                ELSE (SELECT max(a) FROM unnest(arguments) a) END
$$;

-- REPLACE: a NULL search leaves the text as it is; a NULL replacement removes the search.
CREATE OR REPLACE FUNCTION public.ora_replace(value text, search text, replacement text)
    RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$
    SELECT NULLIF(CASE WHEN search IS NULL OR search = '' THEN value
                       ELSE pg_catalog.replace(value, search, coalesce(replacement, '')) END, '')
$$;

CREATE OR REPLACE FUNCTION public.ora_replace(value text, search text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT public.ora_replace(value, search, NULL::text) $$;

-- The functions PostgreSQL has with Oracle's rules, under the pack's names.
CREATE OR REPLACE FUNCTION public.ora_nvl(value anycompatible, fallback anycompatible)
    RETURNS anycompatible
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT coalesce(value, fallback) $$;
CREATE OR REPLACE FUNCTION public.ora_upper(value text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT upper(value) $$;
CREATE OR REPLACE FUNCTION public.ora_lower(value text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT lower(value) $$;
-- A number or a date is text first, as Oracle converts it (TO_CHAR's form, the date format).
CREATE OR REPLACE FUNCTION public.ora_upper(value numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT public.ora_to_char(value) $$;
CREATE OR REPLACE FUNCTION public.ora_lower(value numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT public.ora_to_char(value) $$;
CREATE OR REPLACE FUNCTION public.ora_upper(value timestamp without time zone) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.to_char(value, 'YYYY-MM-DD HH24:MI:SS') $$;
CREATE OR REPLACE FUNCTION public.ora_lower(value timestamp without time zone) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.to_char(value, 'YYYY-MM-DD HH24:MI:SS') $$;
CREATE OR REPLACE FUNCTION public.ora_sign(value numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT sign(value) $$;

-- '||' over texts: NULLs count as '', and all of them give NULL.
CREATE OR REPLACE FUNCTION public.ora_concat(VARIADIC parts text[]) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT NULLIF(array_to_string(parts, ''), '') $$;

-- A value as Oracle's '||' turns it into text, '' for NULL: numbers in their shortest form,
-- date-times as stored.
CREATE OR REPLACE FUNCTION public.ora_str(value numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT coalesce(public.ora_to_char(value), '') $$;
CREATE OR REPLACE FUNCTION public.ora_str(value double precision) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT coalesce(public.ora_to_char(value::numeric), '') $$;
CREATE OR REPLACE FUNCTION public.ora_str(value timestamp without time zone) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT coalesce(pg_catalog.to_char(value, 'YYYY-MM-DD HH24:MI:SS'), '') $$;
CREATE OR REPLACE FUNCTION public.ora_str(value text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT coalesce(value, '') $$;

-- The pack's names called by hand with too few arguments: Oracle's error, as on SQLite,
-- rather than "function does not exist".
DO $$
DECLARE
    call text;
BEGIN
    FOREACH call IN ARRAY ARRAY['ora_least()', 'ora_greatest()', 'ora_nvl(anycompatible)',
                                'ora_substr(text)', 'ora_to_char()', 'ora_trunc()',
                                'ora_replace(text)', 'ora_upper()', 'ora_lower()', 'ora_sign()',
                                'ora_str()', 'ora_divisor()'] LOOP
        EXECUTE format('CREATE OR REPLACE FUNCTION public.%s RETURNS text LANGUAGE plpgsql'
                       ' AS $f$ BEGIN RAISE EXCEPTION ''ORA-00938: not enough arguments for'
                       ' function''; END $f$', call);
    END LOOP;
END
$$;
