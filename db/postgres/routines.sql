-- Server routines of a company database on PostgreSQL, in the schema "dbo" as the statements
-- call them (DBO.GET_CODEINFO(...)). They give the same results as the T-SQL routines in
-- db/mssql/routines.sql and the embedded store's (src/core/embedded_routines.cpp).

CREATE SCHEMA IF NOT EXISTS dbo;

-- T-SQL joins texts with "+"; the statements may do so between two text columns too.
CREATE OPERATOR + (LEFTARG = text, RIGHTARG = text, FUNCTION = textcat);

-- SQL Server reads a number as text where a pattern asks for it ("a.AMOUNT like '%80%'"); the
-- statements' LIKE arrives here as ILIKE.
CREATE FUNCTION number_like(integer, text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text ILIKE $2 $$;
CREATE FUNCTION number_like(double precision, text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text ILIKE $2 $$;
CREATE OPERATOR ~~* (LEFTARG = integer, RIGHTARG = text, FUNCTION = number_like);
CREATE OPERATOR ~~* (LEFTARG = double precision, RIGHTARG = text, FUNCTION = number_like);

-- GET_CODEINFO('NAME', class, code): display name of a DAYCLASS code.
-- GET_CODEINFO('CLSAUPNO' | 'DRIVER_NM' | 'CAR_NUM' | 'CLPHONE', client code, ''): the client's
-- business registration number, driver's name, car number or phone.
-- Empty text when nothing is found.
CREATE FUNCTION dbo.GET_CODEINFO(p_kind text, p_arg1 text, p_arg2 text) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = public AS $$
DECLARE
    v_result text;
    v_kind text := upper(btrim(p_kind));
BEGIN
    IF v_kind = 'NAME' THEN
        SELECT DANAME INTO v_result FROM DAYCLASS WHERE DACLASS = p_arg1 AND DACODE = p_arg2 LIMIT 1;
    ELSIF v_kind = 'CLSAUPNO' THEN
        SELECT CLSAUPNO INTO v_result FROM CLIENT WHERE CLCODE = p_arg1 LIMIT 1;
    ELSIF v_kind = 'DRIVER_NM' THEN
        SELECT DRIVER_NM INTO v_result FROM CLIENT WHERE CLCODE = p_arg1 LIMIT 1;
    ELSIF v_kind = 'CAR_NUM' THEN
        SELECT CLCAR_NUMBER INTO v_result FROM CLIENT WHERE CLCODE = p_arg1 LIMIT 1;
    ELSIF v_kind = 'CLPHONE' THEN
        SELECT CLPHONE INTO v_result FROM CLIENT WHERE CLCODE = p_arg1 LIMIT 1;
    END IF;
    RETURN coalesce(v_result, '');
END
$$;

-- GET_RELATIONINFO('차량구분', company code, user number, client code): '고정' when the user
-- keeps that client's vehicle as a fixed vehicle (USER_RELATION, relation '001'), else ''.
CREATE FUNCTION dbo.GET_RELATIONINFO(p_kind text, p_sucode text, p_userno text, p_clcode text)
RETURNS text
LANGUAGE plpgsql STABLE SET search_path = public AS $$
BEGIN
    IF p_kind = '차량구분' AND EXISTS (
        SELECT 1 FROM USER_RELATION
         WHERE coalesce(SUCODE, '') = coalesce(p_sucode, '')
           AND coalesce(USERNO, '') = coalesce(p_userno, '')
           AND RELATION = '001'
           AND REF_CODE = p_clcode) THEN
        RETURN '고정';
    END IF;
    RETURN '';
END
$$;

-- GET_DATEFORMAT(date text, pattern): the date in the pattern's form (YYYY, YY, MM, DD, HH, MI,
-- SS); NULL for NULL or a text that is no date. Read forms: yyyy-MM-dd HH:mm:ss,
-- yyyy-MM-dd HH:mm, yyyy-MM-dd, yyyyMMdd, yyyyMMddHHmmss, blanks around allowed.
CREATE FUNCTION dbo.GET_DATEFORMAT(p_value text, p_pattern text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = public AS $$
DECLARE
    v_text text := regexp_replace(p_value, '^\s+|\s+$', '', 'g');
    v_parts text[];
    v_moment timestamp;
    v_result text := upper(p_pattern);
BEGIN
    IF v_text IS NULL THEN
        RETURN NULL;
    END IF;
    IF v_text ~ '^\d{14}$' THEN
        v_parts := ARRAY[substr(v_text, 1, 4), substr(v_text, 5, 2), substr(v_text, 7, 2),
                         substr(v_text, 9, 2), substr(v_text, 11, 2), substr(v_text, 13, 2)];
    ELSIF v_text ~ '^\d{8}$' THEN
        v_parts := ARRAY[substr(v_text, 1, 4), substr(v_text, 5, 2), substr(v_text, 7, 2),
                         '0', '0', '0'];
    ELSE
        v_parts := regexp_match(v_text,
            '^(\d{4})-(\d{2})-(\d{2})(?: (\d{2}):(\d{2})(?::(\d{2}))?)?$');
        IF v_parts IS NULL THEN
            RETURN NULL;
        END IF;
    END IF;
    IF coalesce(v_parts[4], '0')::int > 23 OR coalesce(v_parts[5], '0')::int > 59 OR
       coalesce(v_parts[6], '0')::int > 59 THEN
        RETURN NULL;
    END IF;
    BEGIN
        v_moment := make_timestamp(v_parts[1]::int, v_parts[2]::int, v_parts[3]::int,
                                   coalesce(v_parts[4], '0')::int, coalesce(v_parts[5], '0')::int,
                                   coalesce(v_parts[6], '0')::double precision);
    EXCEPTION WHEN datetime_field_overflow OR invalid_datetime_format THEN
        RETURN NULL;
    END;
    v_result := replace(v_result, 'YYYY', to_char(v_moment, 'YYYY'));
    v_result := replace(v_result, 'YY', to_char(v_moment, 'YY'));
    v_result := replace(v_result, 'MM', to_char(v_moment, 'MM'));
    v_result := replace(v_result, 'DD', to_char(v_moment, 'DD'));
    v_result := replace(v_result, 'HH', to_char(v_moment, 'HH24'));
    v_result := replace(v_result, 'MI', to_char(v_moment, 'MI'));
    v_result := replace(v_result, 'SS', to_char(v_moment, 'SS'));
    RETURN v_result;
END
$$;

-- SMS_SEND_MULTI(sender, receivers, text, input user): books one outbox row per receiver
-- number of the comma-separated list and answers how many; the message gateway sends the
-- outbox.
CREATE FUNCTION dbo.SMS_SEND_MULTI(p_sender text, p_receivers text, p_message text,
                                   p_input_user text) RETURNS integer
LANGUAGE plpgsql VOLATILE SET search_path = public AS $$
DECLARE
    v_booked integer;
BEGIN
    INSERT INTO SMS_OUTBOX (SENDER_NO, RECEIVER_NO, MESSAGE, INPUT_USER, INPUT_DATE)
    SELECT p_sender, btrim(receiver), p_message, coalesce(p_input_user, ''),
           to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')
      FROM unnest(string_to_array(coalesce(p_receivers, ''), ',')) AS receiver
     WHERE btrim(receiver) <> '';
    GET DIAGNOSTICS v_booked = ROW_COUNT;
    RETURN v_booked;
END
$$;
