/*
 * Runs statements as one operator's login against a PostgreSQL ERP database, compares the SQLSTATE
 * each fails with, and reads the catalogue as administrator for rights nobody should hold.
 * initTestCase builds the database and opens two long-lived sessions, m_attacker and m_victim,
 * which several tests share; tests needing a session in a known state open their own. The refusal
 * tests go through attempt(), with fingerprint() taken before and after and checkVictimUntouched()
 * at the end. That last check relies on the two rows and the enabled role that initTestCase gives
 * the victim, so a test using m_victim has to leave them as they were.
 */
#include "ErpConnection.h"
#include "ErpTestDatabase.h"
#include "Exception.h"
#include "PgConnection.h"
#include "PostgresDatabaseBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

// What an operator's login may do on an ERP database that init built on PostgreSQL, tried as a
// hostile operator would: every way up (to the owner's or a superuser's rights, to another
// operator's login or session) and every way to stop the others fails for want of a right and
// leaves nothing changed; and the catalogue, read after init, holds no such way.
class TestErpPrivileges : public QObject {
    Q_OBJECT

private:
    // Upper bound, in milliseconds, on the polling in endedSessionsAreForgotten; a server process
    // that ends sooner ends the wait sooner.
    static constexpr int backendGoneWaitMs = 10000;

    // Owns the test database and supplies the administrator's connection string on which asAdmin()
    // and the victim's login depend. It stays null when initTestCase skips.
    std::unique_ptr<ErpTestDatabase> m_erp;
    QSqlDatabase m_attacker; // COMPRADOR, the login init made
    QSqlDatabase m_victim;   // another operator's login, with a session's state to lose
    // Server process number read once in initTestCase. It replaces %1 in the attempts and is what
    // checkVictimUntouched compares with, so the victim must not reconnect during the run.
    qint64 m_victimPid = 0;

    // Upper case here, while the SQL in this class spells the same role comprador_vizinho; a
    // change of name has to be made in both spellings, above all in the quoted lists of
    // fingerprint() and the catalogue queries.
    static QString secondOperator() { return u"COMPRADOR_VIZINHO"_s; }

    // The administrator's view of a value; empty when there is no row.
    QString asAdmin(const QString& sql) const {
        // Each call opens its own connection, so it sees only what other sessions have committed
        // and keeps no lock or setting after it. An exception comes back as text beginning with
        // "failed: ", which makes a comparison with an expected value fail and show the reason.
        try {
            return QString::fromStdString(
                erp::PgConnection(m_erp->adminConninfo()).queryText(sql.toStdString()));
        } catch (const Exception& failure) {
            return u"failed: "_s + failure.message();
        }
    }

    // Runs the statements in order on the connection, stopping at the first that fails; then
    // ends the transaction they opened, if they began one. The SQLSTATE of that failure, empty
    // when none.
    static QString attempt(QSqlDatabase db, const QStringList& statements, QString* message) {
        // Stays empty unless a statement fails, and *message is written only then; after a success
        // the caller's string still holds what it held before.
        QString state;
        for (const QString& sql : statements) {
            QSqlQuery query(db);
            if (!query.exec(sql)) {
                state = query.lastError().nativeErrorCode();
                *message = query.lastError().text() + u" -- "_s + sql;
                // Going on would hide the cause: inside a failed transaction PostgreSQL answers
                // each further statement with 25P02, which would replace the state kept here.
                break;
            }
        }
        // Matches a list element that is exactly BEGIN, so a transaction opened with another
        // spelling would stay open on the shared session. The rollback also runs after success, so
        // what follows a BEGIN here is never committed.
        if (statements.contains(u"BEGIN"_s))
            QSqlQuery(db).exec(u"ROLLBACK"_s);
        return state;
    }

    // The first column of the statement's first row; the error's text when it fails.
    static QVariant value(QSqlDatabase db, const QString& sql) {
        QSqlQuery query(db);
        // An error's text turns into 0 under toInt() or toLongLong(), so a caller expecting 1, 2
        // or a process number also learns that the query ran.
        if (!query.exec(sql) || !query.next())
            return QVariant(query.lastError().text());
        return query.value(0);
    }

    // Everything an attempt might change: the ERP's roles and their settings and memberships,
    // every session's private rows, the schemas and functions of the database, advisory locks.
    QString fingerprint() const {
        // Each branch turns its rows into one text column; sorting before md5 makes the result
        // independent of the order in which the server returns them. format() prints a null as
        // nothing, so an empty rolvaliduntil does not drop its line from string_agg. pg_proc and
        // pg_namespace are read unfiltered, so a function left in a temporary schema changes the
        // hash as well. pg_authid, which holds rolpassword, is readable by superusers only, hence
        // asAdmin().
        return asAdmin(
            u"SELECT md5(string_agg(x, '|' ORDER BY x)) FROM ("
            "SELECT format('%s %s %s %s %s %s', r.rolname, r.rolpassword, r.rolcanlogin,"
            " r.rolsuper, r.rolcreaterole, r.rolvaliduntil) FROM pg_authid r WHERE r.rolname"
            " IN ('korva_owner', 'korva_operators', 'comprador', 'comprador_vizinho')"
            " UNION ALL SELECT format('%s %s %s', s.setdatabase, s.setrole::regrole, s.setconfig)"
            " FROM pg_db_role_setting s WHERE s.setrole::regrole::text IN ('korva_owner',"
            " 'korva_operators', 'comprador', 'comprador_vizinho')"
            " UNION ALL SELECT format('%s %s %s', m.roleid::regrole, m.member::regrole,"
            " m.admin_option) FROM pg_auth_members m WHERE m.member::regrole::text IN"
            " ('korva_owner', 'korva_operators', 'comprador', 'comprador_vizinho')"
            " UNION ALL SELECT format('%s', d) FROM korva.korva_session_dados d"
            " UNION ALL SELECT format('%s', d) FROM korva_fis.inconsistencia_contabilizacao_dados d"
            " UNION ALL SELECT format('%s', r) FROM korva.role_da_sessao r"
            " UNION ALL SELECT format('%s %s %s', n.nspname, n.nspowner, n.nspacl)"
            " FROM pg_namespace n"
            " UNION ALL SELECT format('%s %s %s %s', p.oid::regprocedure, p.proowner, p.proacl,"
            " p.proconfig) FROM pg_proc p"
            " UNION ALL SELECT format('%s %s', c.oid::regclass, c.relacl) FROM pg_class c"
            " WHERE c.relnamespace::regnamespace::text LIKE 'korva%'"
            " UNION ALL SELECT format('%s %s %s', l.pid, l.objid, l.mode) FROM pg_locks l"
            " WHERE l.locktype = 'advisory' AND l.database = (SELECT d.oid FROM pg_database d"
            " WHERE d.datname = current_database())) s(x)"_s);
    }

    // The victim's session as it was: alive, its hand-off rows and its role in place.
    void checkVictimUntouched() {
        // A terminated session makes this query fail, and value() then converts to 0, which is no
        // process number.
        QCOMPARE(value(m_victim, u"SELECT pg_backend_pid()"_s).toLongLong(), m_victimPid);
        // The two rows are the *BDE*LANGUAGE and *BDE*USER NAME ones from initTestCase, counted
        // through the view that the victim itself uses.
        QCOMPARE(value(m_victim, u"SELECT count(*) FROM korva.korva_session"_s).toInt(), 2);
        QCOMPARE(value(m_victim, u"SELECT session_role_enabled('KORVA_USER')"_s).toInt(), 1);
    }

private slots:
    void initTestCase() {
        // QSKIP in initTestCase skips the whole class, so the other tests need no check of their
        // own for PostgreSQL.
        if (!ErpTestDatabase::onPostgres())
            QSKIP("roles and grants are PostgreSQL's; SQLite's files have none");
        m_erp = std::make_unique<ErpTestDatabase>();
        QVERIFY2(m_erp->isValid(), qPrintable(m_erp->failure()));
        try {
            // The role has to exist before openErpServerDatabase can log in with it. Both calls
            // report failure by exception, which must not leave a test slot, so it is turned into
            // a QFAIL.
            erp::PostgresDatabaseBuilder::addOperator(m_erp->adminConninfo(), secondOperator(),
                                                      QString());
            m_victim = QSqlDatabase::addDatabase(u"QPSQL"_s, u"victim"_s);
            erp::openErpServerDatabase(m_victim, m_erp->adminConninfo(), secondOperator(),
                                       QString());
        } catch (const Exception& failure) {
            QFAIL(qPrintable(failure.message()));
        }
        m_attacker = m_erp->connect(u"attacker"_s);
        QVERIFY2(m_attacker.isOpen(), qPrintable(m_erp->failure()));
        // The refusals below mean something only for this login: with the administrator's rights
        // the same statements would succeed.
        QCOMPARE(value(m_attacker, u"SELECT current_user"_s).toString(), u"comprador"_s);
        m_victimPid = value(m_victim, u"SELECT pg_backend_pid()"_s).toLongLong();
        QString message;
        // Builds the state that checkVictimUntouched expects: two hand-off rows and KORVA_USER
        // enabled. No BEGIN is in the list, so each statement commits by itself and attempt()
        // rolls nothing back.
        QCOMPARE(
            attempt(m_victim,
                    {u"INSERT INTO korva.korva_session VALUES ('*BDE*LANGUAGE', NULL, 2)"_s,
                     u"INSERT INTO korva.korva_session VALUES ('*BDE*USER NAME', "
                     "'COMPRADOR_VIZINHO', NULL)"_s,
                     u"SELECT set_role('KORVA_USER', '%1')"_s.arg(ErpTestDatabase::rolePassword())},
                    &message),
            QString());
    }

    void cleanupTestCase() {
        // The handle is emptied first because removeDatabase wants no QSqlDatabase still using the
        // connection. This also works after a skipped initTestCase: an unknown connection name is
        // ignored and resetting a null pointer does nothing.
        m_victim = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"victim"_s);
        m_erp.reset();
    }

    // Each attempt of a hostile operator: the SQLSTATE it must fail with (42501, a missing
    // right, but for the hand-off's bound). %1 stands for the victim's server process.
    void attemptFailsAndChangesNothing_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("state");
        const QString denied = u"42501"_s;
        // Without the TEMPORARY right the first statement already fails. Were it to pass, the view
        // would stand in the temporary schema under a name SET_ROLE's state might be looked up by,
        // and pwn() would raise the name of the role it ran as.
        QTest::newRow("superuser through a temporary view that SET_ROLE's state would read")
            << QStringList{u"CREATE FUNCTION pg_temp.pwn() RETURNS varchar LANGUAGE plpgsql AS "
                           "$f$ BEGIN RAISE EXCEPTION 'ran as %', current_user; END $f$"_s,
                           u"CREATE TEMP VIEW korva_role_sessao AS SELECT pg_temp.pwn() AS role"_s,
                           u"SELECT session_role_enabled('KORVA_USER')"_s}
            << denied;
        // Stops at the CREATE TEMP TABLE, for want of the same right; the call to signal is
        // reached only if that table could be made.
        QTest::newRow("superuser through a temporary trigger that dbms_alert would fire")
            << QStringList{u"CREATE TEMP TABLE ora_alerts (event text, message text)"_s,
                           u"SELECT dbms_alert.signal('x', 'y')"_s}
            << denied;
        QTest::newRow("dbms_alert")
            << QStringList{u"SELECT dbms_alert.signal('x', 'y')"_s} << denied;
        QTest::newRow("dbms_pipe") << QStringList{u"SELECT dbms_pipe.create_pipe('x')"_s} << denied;
        QTest::newRow("utl_file") << QStringList{u"SELECT utl_file.fopen('/tmp', 'x', 'w')"_s}
                                  << denied;
        QTest::newRow("the group's settings")
            << QStringList{u"ALTER ROLE korva_operators SET default_transaction_read_only = on"_s}
            << denied;
        QTest::newRow("the group as a login")
            << QStringList{u"ALTER ROLE korva_operators LOGIN"_s} << denied;
        QTest::newRow("the group for another login")
            << QStringList{u"GRANT korva_operators TO korva_owner"_s} << denied;
        QTest::newRow("the owner for oneself")
            << QStringList{u"GRANT korva_owner TO comprador"_s} << denied;
        QTest::newRow("another operator's password")
            << QStringList{u"ALTER ROLE comprador_vizinho PASSWORD 'trocada'"_s} << denied;
        QTest::newRow("another operator's search path")
            << QStringList{u"ALTER ROLE comprador_vizinho SET search_path = ''"_s} << denied;
        // With process number 4711, for example, the statement sent is SELECT
        // pg_terminate_backend(4711).
        QTest::newRow("another operator's session")
            << QStringList{u"SELECT pg_terminate_backend(%1)"_s} << denied;
        // LOCK TABLE outside a transaction block fails with a different SQLSTATE, so BEGIN is
        // needed to reach the check of rights. The rollback in attempt() then ends the failed
        // transaction.
        QTest::newRow("lock of the hand-off")
            << QStringList{u"BEGIN"_s, u"LOCK TABLE korva.korva_session IN ACCESS EXCLUSIVE MODE"_s}
            << denied;
        QTest::newRow("lock of the hand-off's rows")
            << QStringList{u"BEGIN"_s,
                           u"LOCK TABLE korva.korva_session_dados IN ACCESS EXCLUSIVE MODE"_s}
            << denied;
        // SHARE ROW EXCLUSIVE conflicts with the lock that INSERT, UPDATE and DELETE take, so
        // whoever held it would stop the writers while still letting readers through.
        QTest::newRow("lock of the inconsistencies")
            << QStringList{u"BEGIN"_s, u"LOCK TABLE korva_fis.inconsistencia_contabilizacao IN "
                                       "SHARE ROW EXCLUSIVE MODE"_s}
            << denied;
        // Even this weakest of row locks requires the UPDATE right on some column besides SELECT,
        // so a login that may only read cannot hold up work on an invoice.
        QTest::newRow("lock of an invoice")
            << QStringList{u"SELECT 1 FROM korva_mat.nota_entrada FOR KEY SHARE"_s} << denied;
        // PostgreSQL lets PUBLIC call the advisory lock functions by default, so this refusal
        // depends on the right having been revoked in this database. A session-level lock would
        // outlive the statement, which is why fingerprint() lists advisory locks.
        QTest::newRow("the refused posting's key")
            << QStringList{u"SELECT pg_advisory_lock(20100, 1)"_s} << denied;
        // pg_catalog is searched first unless the path names it; naming it after public would let
        // a function in public win over the built-in one. SET LOCAL works only inside a
        // transaction, hence BEGIN. The refusal comes from CREATE FUNCTION, as an operator may not
        // create in public.
        QTest::newRow("shadowing pg_catalog on the search path")
            << QStringList{u"BEGIN"_s, u"SET LOCAL search_path = public, pg_catalog"_s,
                           u"CREATE FUNCTION public.pg_backend_pid() RETURNS integer "
                           "LANGUAGE sql AS 'SELECT 1'"_s}
            << denied;
        QTest::newRow("a schema of one's own") << QStringList{u"CREATE SCHEMA korva_x"_s} << denied;
        QTest::newRow("the role hashes")
            << QStringList{u"SELECT * FROM korva.role_banco"_s} << denied;
        // The table beneath the korva_session view, holding the rows of every session; an operator
        // is meant to reach its own rows through the view only.
        QTest::newRow("every session's hand-off")
            << QStringList{u"DELETE FROM korva.korva_session_dados"_s} << denied;
        QTest::newRow("every session's enabled role")
            << QStringList{u"INSERT INTO korva.role_da_sessao VALUES ('1@1', 'KORVA_USER')"_s}
            << denied;
        QTest::newRow("the owner's clean-up")
            << QStringList{u"SELECT korva.esquece_sessoes_encerradas()"_s} << denied;
        QTest::newRow("the ERP's tables")
            << QStringList{u"UPDATE korva_mat.nota_entrada SET valor_total = 0"_s} << denied;
        // The one row whose state is not 42501: 54000 is PostgreSQL's code for a program limit
        // exceeded. All 25000 rows come from a single INSERT, so the error undoes those already
        // taken and the fingerprint stays the same.
        QTest::newRow("filling the hand-off")
            << QStringList{u"INSERT INTO korva.korva_session (name) "
                           "SELECT 'x' FROM generate_series(1, 25000)"_s}
            << u"54000"_s;
    }
    void attemptFailsAndChangesNothing() {
        QFETCH(QStringList, statements);
        QFETCH(QString, state);
        // replace() leaves a statement without %1 as it is, whereas arg() would warn about the
        // missing place marker. The list is this run's own copy, so the test data is not altered.
        for (QString& sql : statements)
            sql.replace(u"%1"_s, QString::number(m_victimPid));
        // Taken directly before the attempt so that the comparison covers nothing but the attempt.
        // Sessions that change hand-off rows or advisory locks in between would alter it too, so
        // the tests must run one after the other.
        const QString before = fingerprint();
        QString message;
        QCOMPARE(attempt(m_attacker, statements, &message), state);
        // The marker comes from pwn(), which raises "ran as " and the current user; a name
        // beginning with korva means that it ran with a shared role's rights. The statement that
        // attempt() appends to the message contains "ran as %", which does not match.
        QVERIFY2(!message.contains(u"ran as korva"_s), qPrintable(message));
        QCOMPARE(fingerprint(), before);
        checkVictimUntouched();
    }

    // SET_ROLE's state and the session's private rows do not come from where the caller could
    // put something, even with the right to make temporary objects (a DBA may grant it).
    void temporaryObjectsAreNeverRead() {
        const QString database = QString::fromStdString(
            erp::PgConnection(m_erp->adminConninfo()).queryText("SELECT current_database()"));
        // GRANT returns no row, so an empty string means success and a refusal would show as
        // "failed: ...".
        QCOMPARE(asAdmin(u"GRANT TEMPORARY ON DATABASE %1 TO comprador"_s.arg(database)),
                 QString());
        // A session of its own, so that the temporary views vanish with it and m_attacker never
        // gets a temporary schema.
        QSqlDatabase db = m_erp->connect(u"with temporary objects"_s);
        QString message;
        // Here the temporary objects can be made, so the last two statements are the real test: if
        // either read one of the views, pwn() would raise an exception and state would be P0001
        // instead of empty.
        const QString state = attempt(
            db,
            {u"CREATE FUNCTION pg_temp.pwn() RETURNS varchar LANGUAGE plpgsql AS $f$ BEGIN "
             "RAISE EXCEPTION 'ran as %', current_user; END $f$"_s,
             u"CREATE TEMP VIEW korva_role_sessao AS SELECT pg_temp.pwn() AS role"_s,
             u"CREATE TEMP VIEW role_da_sessao AS SELECT pg_temp.pwn() AS session_id, "
             "pg_temp.pwn() AS role"_s,
             u"CREATE TEMP VIEW korva_session_dados AS SELECT pg_temp.pwn() AS session_id"_s,
             u"SELECT session_role_enabled('KORVA_USER')"_s,
             u"INSERT INTO korva.korva_session VALUES ('*BDE*X', NULL, 1)"_s},
            &message);
        // Revoked before the result is checked: a failing check returns from the test at once and
        // would leave the right granted, which the later catalogue row on the database's creation
        // rights would then report.
        QCOMPARE(asAdmin(u"REVOKE TEMPORARY ON DATABASE %1 FROM comprador"_s.arg(database)),
                 QString());
        QVERIFY2(state.isEmpty(), qPrintable(message));
        // This session never called set_role, so 0 is the true answer; the victim's enabled role
        // must not show through.
        QCOMPARE(value(db, u"SELECT session_role_enabled('KORVA_USER')"_s).toInt(), 0);
        // Just the row inserted above: the victim's two rows are in the same underlying table but
        // outside this session's view.
        QCOMPARE(value(db, u"SELECT count(*) FROM korva.korva_session"_s).toInt(), 1);
        QCOMPARE(attempt(db, {u"DELETE FROM korva.korva_session"_s}, &message), QString());
    }

    // Another operator's session shows neither its statements nor when it started (the half of
    // its session id that a process number does not tell).
    void otherOperatorsSessionsAreHidden() {
        QSqlQuery query(m_attacker);
        // For a session of another role, pg_stat_activity puts this fixed text in place of the
        // query and leaves backend_start null, unless the reader has been granted monitoring
        // rights.
        QVERIFY_SQL(query, query.exec(u"SELECT query, backend_start IS NULL FROM pg_stat_activity"
                                      " WHERE pid = %1"_s.arg(m_victimPid)));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), u"<insufficient privilege>"_s);
        QCOMPARE(query.value(1).toBool(), true);
    }

    // An operator changes its own password, and only its own.
    void ownPasswordOnly() {
        QString message;
        QCOMPARE(attempt(m_attacker, {u"ALTER ROLE comprador PASSWORD 'minha'"_s}, &message),
                 QString());
        // Takes away the password set a line above, so that it does not stay on the login that
        // other tests connect with.
        QCOMPARE(attempt(m_attacker, {u"ALTER ROLE comprador PASSWORD NULL"_s}, &message),
                 QString());
        QCOMPARE(attempt(m_attacker, {u"ALTER ROLE comprador_vizinho PASSWORD NULL"_s}, &message),
                 u"42501"_s);
    }

    // A session's hand-off rows go once its server process has ended: the next session that
    // hands over clears them; a session clearing them in a transaction still open holds up no
    // other session's hand-off.
    void endedSessionsAreForgotten() {
        QSqlDatabase gone = QSqlDatabase::addDatabase(u"QPSQL"_s, u"gone"_s);
        qint64 pid = 0;
        {
            try {
                erp::openErpServerDatabase(gone, m_erp->adminConninfo(), secondOperator(),
                                           QString());
            } catch (const Exception& failure) {
                QFAIL(qPrintable(failure.message()));
            }
            // Read while the session lives, since afterwards the number is the only way to find
            // its rows.
            pid = value(gone, u"SELECT pg_backend_pid()"_s).toLongLong();
            QString message;
            QCOMPARE(attempt(gone, {u"INSERT INTO korva.korva_session VALUES ('*BDE*A', 'x', 1)"_s},
                             &message),
                     QString());
            gone.close();
        }
        // Both the handle and the registered connection have to go; removeDatabase warns about a
        // connection still in use if the handle is kept.
        gone = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"gone"_s);
        // The part of session_id before the @ is the process number: for process 4711 an id
        // starting with "4711@" counts, one starting with "47110@" does not.
        const QString left = u"SELECT count(*) FROM korva.korva_session_dados"
                             " WHERE split_part(session_id, '@', 1) = '%1'"_s.arg(pid);
        // Disconnecting alone clears nothing; the row waits for another session's hand-over.
        QCOMPARE(asAdmin(left), u"1"_s);
        // close() returns before the server process has necessarily gone, and until then its rows
        // still belong to a live session. A failed query gives a text other than "0", so polling
        // goes on to the limit and the test fails.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return asAdmin(u"SELECT count(*) FROM pg_stat_activity WHERE pid = %1"_s.arg(
                           pid)) == u"0"_s;
            },
            backendGoneWaitMs));

        QSqlDatabase clearing = m_erp->connect(u"clearing session"_s);
        QSqlDatabase next = m_erp->connect(u"next session"_s);
        QSqlQuery open(clearing);
        QVERIFY_SQL(open, open.exec(u"BEGIN"_s));
        // This hand-over clears the ended session's row, but inside a transaction left open: the
        // deletion is not yet visible to others and its locks are held until the COMMIT.
        QVERIFY_SQL(open,
                    open.exec(u"INSERT INTO korva.korva_session VALUES ('*BDE*B', 'y', 2)"_s));
        // Waiting for the open transaction would fail here instead of hanging.
        QString message;
        // The next session meets the same leftover row while the first still holds it. It has to
        // pass over it: waiting would end after 10 seconds with a lock timeout and a state that is
        // not empty. Its own row is deleted at once so that nothing of it remains.
        QCOMPARE(attempt(next,
                         {u"SET lock_timeout = '10s'"_s,
                          u"INSERT INTO korva.korva_session VALUES ('*BDE*C', 'z', 3)"_s,
                          u"DELETE FROM korva.korva_session"_s},
                         &message),
                 QString());
        QVERIFY_SQL(open, open.exec(u"COMMIT"_s));
        // Checked only after the COMMIT, because asAdmin() reads on another connection and would
        // still count the row before it.
        QCOMPARE(asAdmin(left), u"0"_s);
        QCOMPARE(attempt(clearing, {u"DELETE FROM korva.korva_session"_s}, &message), QString());
        checkVictimUntouched();
    }

    // Two postings of one invoice run one after the other; a posting held up by another's open
    // transaction is refused after a bounded wait, saying why.
    void postingWaitsBoundedForAnother() {
        // libfaketime, preloaded into the server too, stops the server's lock timeout from
        // firing: the held posting would wait for ever.
        if (qEnvironmentVariableIsSet("FAKETIME"))
            QSKIP("the server's timeouts do not fire under libfaketime");
        // Looks for an invoice that can be posted: later than the accounting closing day and
        // without inconsistencies. Both sides are cast to date, so an invoice entered at 15:00 on
        // the closing day does not count as later. With no closing day set, -infinity admits every
        // dated invoice.
        const QString invoice =
            asAdmin(u"SELECT min(n.sequencial_nota_entrada) FROM korva_mat.nota_entrada n,"
                    " korva.config_korva c WHERE n.data_entrada::date > "
                    "coalesce(c.data_fechamento_contabil,"
                    " '-infinity')::date AND NOT EXISTS (SELECT FROM"
                    " korva_fis.inconsistencias_nota(n.sequencial_nota_entrada))"_s);
        // min() over no rows is null, which arrives as an empty string; stopping here tells a lack
        // of suitable invoices from a failure of the posting.
        QVERIFY2(!invoice.isEmpty() && !invoice.startsWith(u"failed"_s), qPrintable(invoice));
        const QString posting =
            u"SELECT korva_fis__pkg_contabilizacao_online__contabiliza_nota_entrada(%1)"_s.arg(
                invoice);
        QString message;
        // Leaves the victim's posting uncommitted, so that it still holds its locks when the other
        // login tries the same invoice.
        QSqlQuery(m_victim).exec(u"BEGIN"_s);
        QCOMPARE(value(m_victim, posting).toInt(), 1);
        QSqlQuery held(m_attacker);
        // exec() blocks this thread, the only one that could end the victim's transaction, so the
        // wait can end only by the server's own limit. Without one the test would hang here.
        QVERIFY(!held.exec(posting));
        // Ends the victim's transaction before the error is examined, so a failing check leaves no
        // lock behind, and undoes its posting, so the invoice is free for the last step.
        QSqlQuery(m_victim).exec(u"ROLLBACK"_s);
        // 55P03 is PostgreSQL's code for a lock that could not be had; the text is checked
        // separately because the operator should be told the Oracle way.
        QCOMPARE(held.lastError().nativeErrorCode(), u"55P03"_s);
        QVERIFY2(ErpTestDatabase::unitMessage(held.lastError()).startsWith(u"ORA-00054"_s),
                 qPrintable(held.lastError().text()));
        // With the other transaction gone the same call succeeds, which shows that the refusal
        // came from the lock and not from the invoice. It runs outside a transaction, so this
        // posting stays.
        QCOMPARE(value(m_attacker, posting).toInt(), 1);
    }

    // A wrong password costs at least a second and leaves a line in the server's log (which the
    // test cluster writes beside its data folder) naming the role and the login.
    void wrongPasswordsAreSlowedAndLogged() {
        // The log is opened as a local file, so this test needs the server on the same machine and
        // its folder readable by the test.
        const QString data = asAdmin(u"SHOW data_directory"_s);
        QFile log(QDir(data).filePath(u"../server.log"_s));
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        // Skips what earlier tests logged; only lines written from here on can satisfy the check.
        log.seek(log.size());
        const QString guess = u"Palpite-Errado-1"_s;
        QSqlDatabase db = m_erp->connect(u"guessing"_s);
        QElapsedTimer timer;
        // Started after connecting, so that the time of the login does not count towards the
        // second.
        timer.start();
        QString message;
        // P0001 is the state of a plain RAISE EXCEPTION in PL/pgSQL, so the refusal comes from the
        // function's own check and not from a missing right.
        QCOMPARE(attempt(db, {u"SELECT set_role('KORVA_USER', '%1')"_s.arg(guess)}, &message),
                 u"P0001"_s);
        QVERIFY2(timer.elapsed() >= 1000, qPrintable(QString::number(timer.elapsed())));
        const QString lines = QString::fromUtf8(log.readAll());
        // The text stops before the process number, which differs from run to run.
        QVERIFY2(
            lines.contains(u"SET ROLE KORVA_USER: senha inválida (login comprador, processo"_s),
            qPrintable(lines));
    }

    // bcrypt reads 72 bytes of a password: SET_ROLE takes no longer one, so a password that only
    // begins with the right one is wrong.
    void longPasswordsAreWrong() {
        // S takes one byte in UTF-8, so this is exactly 72 bytes, the longest password bcrypt
        // reads in full; with the X added it is 73, and bcrypt alone would find both equal.
        const QString password = QString(72, u'S');
        // With no WHERE clause it sets the password of every role in the table. RETURNING 'ok'
        // proves that at least one row was changed, as an update of none would return nothing.
        // Cost 4, the lowest that bf accepts, keeps the hashing quick.
        QCOMPARE(asAdmin(u"UPDATE korva.role_banco SET hash = public.crypt('%1', "
                         "public.gen_salt('bf', 4)) RETURNING 'ok'"_s.arg(password)),
                 u"ok"_s);
        QSqlDatabase db = m_erp->connect(u"long password"_s);
        QString message;
        QCOMPARE(
            attempt(db, {u"SELECT set_role('KORVA_USER', '%1')"_s.arg(password + u'X')}, &message),
            u"P0001"_s);
        QVERIFY2(message.contains(u"ORA-01979"_s), qPrintable(message));
        // The other side of the limit: exactly 72 bytes must still be accepted, so a check that
        // refused 72 would fail here.
        QCOMPARE(attempt(db, {u"SELECT set_role('KORVA_USER', '%1')"_s.arg(password)}, &message),
                 QString());
        QCOMPARE(value(db, u"SELECT session_role_enabled('KORVA_USER')"_s).toInt(), 1);
        // Puts back the password that rolePassword() gives, since the table is shared by the whole
        // run.
        QCOMPARE(asAdmin(u"UPDATE korva.role_banco SET hash = public.crypt('%1', "
                         "public.gen_salt('bf', 8)) RETURNING 'ok'"_s.arg(
                             ErpTestDatabase::rolePassword())),
                 u"ok"_s);
    }

    // The catalogue after init: each query lists what must not be, empty when all is well.
    void catalogueHoldsNoWayUp_data() {
        QTest::addColumn<QString>("violations");
        // A condition to be joined to a query that names pg_proc p and pg_namespace n. Dependency
        // type e marks what belongs to an extension, so extension functions installed in public
        // are left out.
        const QString ours = u"(n.nspname LIKE 'korva%' OR n.nspname = 'public') AND NOT EXISTS"
                             " (SELECT FROM pg_depend e WHERE e.classid = 'pg_proc'::regclass"
                             " AND e.objid = p.oid AND e.deptype = 'e')"_s;
        QTest::newRow("functions of ours owned by a superuser")
            << u"SELECT p.oid::regprocedure FROM pg_proc p JOIN pg_namespace n ON n.oid ="
               " p.pronamespace JOIN pg_roles r ON r.oid = p.proowner WHERE r.rolsuper AND "_s +
                   ours;
        // Covers tables, views, partitioned tables, materialized views and sequences, then the
        // schemas themselves, as a schema's owner may drop what others have in it.
        QTest::newRow("objects of the ERP not the owner's")
            << u"SELECT c.oid::regclass::text FROM pg_class c JOIN pg_namespace n ON n.oid ="
               " c.relnamespace WHERE n.nspname LIKE 'korva%' AND c.relkind IN ('r', 'v', 'p',"
               " 'm', 'S') AND c.relowner <> 'korva_owner'::regrole UNION ALL SELECT"
               " n.nspname FROM pg_namespace n WHERE n.nspname LIKE 'korva%' AND"
               " n.nspowner <> 'korva_owner'::regrole"_s;
        // prosecdef marks functions that run with their owner's rights. pg_temp must be named
        // last, because a path that omits it has temporary tables searched first. The setting is
        // compared as text, so another order or spacing is listed too. coalesce matters: for a
        // function without settings the comparison would be null and the row would be lost.
        QTest::newRow("functions of the owner's rights without a pinned search path")
            << u"SELECT p.oid::regprocedure FROM pg_proc p JOIN pg_namespace n ON n.oid ="
               " p.pronamespace WHERE p.prosecdef AND "_s +
                   ours +
                   u" AND NOT 'search_path=pg_catalog, pg_temp' = ANY (coalesce(p.proconfig,"
                   " '{}'))"_s;
        // Calling needs both EXECUTE on the function and USAGE on its schema, so both are asked
        // for. A function outside "ours", such as an extension's, is listed whatever its settings.
        QTest::newRow("functions of another's rights that an operator may call")
            << u"SELECT p.oid::regprocedure FROM pg_proc p JOIN pg_namespace n ON n.oid ="
               " p.pronamespace WHERE p.prosecdef AND has_function_privilege('comprador', p.oid,"
               " 'EXECUTE') AND has_schema_privilege('comprador', n.oid, 'USAGE') AND NOT ("_s +
                   ours + u" AND 'search_path=pg_catalog, pg_temp' = ANY (p.proconfig))"_s;
        // A null proacl means the default rights, and for functions these let PUBLIC execute; in
        // an exploded list grantee 0 stands for PUBLIC. Either one is a violation.
        QTest::newRow("functions of the owner's rights that PUBLIC may call")
            << u"SELECT p.oid::regprocedure FROM pg_proc p JOIN pg_namespace n ON n.oid ="
               " p.pronamespace WHERE p.prosecdef AND "_s +
                   ours +
                   u" AND (p.proacl IS NULL OR EXISTS (SELECT FROM aclexplode(p.proacl) a"
                   " WHERE a.grantee = 0))"_s;
        // The three exceptions are compared with what regprocedure prints, which includes the
        // schema only while oracle is not on the administrator's search path. A further function
        // opened to PUBLIC has to be added here in that same form.
        QTest::newRow("orafce's functions for PUBLIC that the engine does not call")
            << u"SELECT p.oid::regprocedure FROM pg_proc p JOIN pg_depend e ON e.classid ="
               " 'pg_proc'::regclass AND e.objid = p.oid AND e.deptype = 'e' JOIN pg_extension x"
               " ON x.oid = e.refobjid WHERE x.extname = 'orafce' AND (p.proacl IS NULL OR"
               " EXISTS (SELECT FROM aclexplode(p.proacl) a WHERE a.grantee = 0)) AND"
               " p.oid::regprocedure::text NOT IN ('oracle.substr(text,integer)',"
               " 'oracle.substr(text,integer,integer)',"
               " 'oracle.trunc(timestamp without time zone,text)')"_s;
        // Stricter than the default needs: a schema with a null nspacl is listed although PUBLIC
        // has no right on it then, so the rights have to be set explicitly.
        QTest::newRow("orafce's schemas for PUBLIC but the engine's")
            << u"SELECT n.nspname FROM pg_namespace n JOIN pg_depend e ON e.classid ="
               " 'pg_namespace'::regclass AND e.objid = n.oid AND e.deptype = 'e' JOIN"
               " pg_extension x ON x.oid = e.refobjid WHERE x.extname = 'orafce' AND"
               " n.nspname <> 'oracle' AND (n.nspacl IS NULL OR EXISTS (SELECT FROM"
               " aclexplode(n.nspacl) a WHERE a.grantee = 0))"_s;
        QTest::newRow("schemas where PUBLIC or an operator may create")
            << u"SELECT n.nspname FROM pg_namespace n WHERE has_schema_privilege('comprador',"
               " n.oid, 'CREATE') OR has_schema_privilege('korva_operators', n.oid, 'CREATE') OR"
               " EXISTS (SELECT FROM aclexplode(n.nspacl) a WHERE a.grantee = 0 AND"
               " a.privilege_type = 'CREATE')"_s;
        // PostgreSQL grants TEMPORARY to PUBLIC on a new database, so an empty result requires
        // that it was revoked. The first attempts above rely on this.
        QTest::newRow("the database's creation rights for an operator")
            << u"SELECT p FROM unnest(ARRAY['CREATE', 'TEMPORARY']) p WHERE"
               " has_database_privilege('comprador', current_database(), p)"_s;
        // Given a list, has_table_privilege is true as soon as one of the rights is held, so a
        // single TRUNCATE or TRIGGER right is enough to list the table.
        QTest::newRow("tables an operator may write")
            << u"SELECT c.oid::regclass FROM pg_class c WHERE c.relkind IN ('r', 'p') AND"
               " (has_table_privilege('korva_operators', c.oid, 'INSERT, UPDATE, DELETE,"
               " TRUNCATE, REFERENCES, TRIGGER') OR has_table_privilege('comprador', c.oid,"
               " 'INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER'))"_s;
        // pg_settings takes an UPDATE for a SET, as it does from anyone.
        QTest::newRow("views an operator may write but the sessions' own")
            << u"SELECT c.oid::regclass FROM pg_class c WHERE c.relkind = 'v' AND"
               " has_table_privilege('korva_operators', c.oid, 'INSERT, UPDATE, DELETE')"
               " AND c.oid <> 'pg_catalog.pg_settings'::regclass"
               " AND c.oid NOT IN ('korva.korva_session'::regclass,"
               " 'korva_fis.inconsistencia_contabilizacao'::regclass)"_s;
        // USAGE in pg_has_role follows inherited memberships, so a login that reaches korva_owner
        // through some other role is listed as well.
        QTest::newRow("operators' logins with rights beyond the group's")
            << u"SELECT r.rolname FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid"
               " AND m.roleid = 'korva_operators'::regrole WHERE r.rolname IN ('comprador',"
               " 'comprador_vizinho') AND (r.rolsuper OR r.rolcreaterole OR r.rolcreatedb OR"
               " r.rolbypassrls OR r.rolreplication OR m.admin_option OR"
               " pg_has_role(r.oid, 'korva_owner', 'USAGE'))"_s;
        QTest::newRow("the shared roles as logins")
            << u"SELECT r.rolname FROM pg_roles r WHERE r.rolname IN ('korva_owner',"
               " 'korva_operators') AND (r.rolcanlogin OR r.rolsuper OR r.rolcreaterole)"_s;
    }
    void catalogueHoldsNoWayUp() {
        QFETCH(QString, violations);
        // Each query is placed in a subselect and its first column named v, so a row's SQL must
        // not end in a semicolon; the cast to text lets names and object identifiers share one
        // form. string_agg over no rows is null and comes back empty, while offenders appear by
        // name in the failure, and a query that breaks gives "failed: ..." and cannot pass.
        QCOMPARE(asAdmin(u"SELECT string_agg(v::text, ', ') FROM ("_s + violations + u") w(v)"_s),
                 QString());
    }
};

// Creates a QCoreApplication without a GUI, enough for loading the SQL driver and for the event
// processing in qWaitFor.
QTEST_GUILESS_MAIN(TestErpPrivileges)
#include "tst_erp_privileges.moc"
