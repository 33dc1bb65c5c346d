#include "engine/bayesengine.h"

#include "kb/datamodule.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <cmath>

namespace zembro::engine {

using kb::fixed;

namespace {

using kb::N;
using kb::S;

// Guards where the formulas would divide by zero; see the notes at their use.
constexpr double probabilityCeiling = 1e-12; // smallest 1 - p the false-positive estimate divides by
constexpr double sensitivityCap = 0.9999;    // largest sensitivity in a negative likelihood ratio
// The may-cause correction needs two earlier present arguments to weigh against.
constexpr int mayCauseFromArgument = 3;

} // namespace

char powerClassDigit(double power) {
    const double t = std::trunc(power);
    if (t < 1)
        return '0';
    if (t < 6)
        return '1';
    if (t < 17)
        return '2';
    if (t < 58)
        return '3';
    return '4';
}

StoredPowers storedPowers(const Powers &powers) {
    StoredPowers stored;
    stored.pc = std::llround(powers.pw_plus);
    stored.pe = std::llround(powers.pw_min);
    stored.prev = std::llround(powers.prev);
    stored.pceRef =
        QString(QLatin1Char(powerClassDigit(powers.pw_plus))) + QLatin1Char(powerClassDigit(powers.pw_min));
    return stored;
}

BayesEngine::BayesEngine(kb::DataModule &dm, const kb::Settings &settings, EngineOptions options)
    : m_dm(dm), m_settings(settings), m_options(std::move(options)),
      m_repeatTests(m_options.repeatTests ? m_options.repeatTests : &m_ownRepeatTests) {}

bool BayesEngine::transaction(const std::function<void()> &work) {
    const kb::RepeatTestFlags flags = *m_repeatTests;
    const bool presentEntered = m_presentEntered;
    if (m_dm.inTransaction(work))
        return true;
    *m_repeatTests = flags;
    m_presentEntered = presentEntered;
    return false;
}

QString BayesEngine::text(int number) {
    return m_dm.lang_string(number);
}

int BayesEngine::stepCount() {
    return m_dm.get_integer(S("select count( * ) from SINTOMIS"));
}

bool BayesEngine::startCase() {
    const bool held = transaction([&] {
        m_dm.runsql(S("DELETE FROM SINTOMIS"));
        m_repeatTests->reset();
        setup_probabilita();
        m_presentEntered = false;
    });
    m_powerStale = true;
    emit caseStarted();
    return held;
}

void BayesEngine::setup_probabilita() {
    const QString region = m_settings.p_str;
    m_dm.inTransaction([&] {
        if (m_options.emptiesProbabilita)
            m_dm.runsql(S("DELETE FROM PROBABILITA"));
        double total = 0;
        m_dm.forEachRow(S("select ") + region + S(" from DIAG"), [&](const kb::Statement &row) {
            const double w = row.columnDouble(0);
            if (w != 0)
                total += w;
        });
        m_dm.runsql(S("insert into PROBABILITA (NRZ,PRO1) SELECT  DIAG.NRZ, LGODD(") + region + S("/") +
                    fixed(total, 5, 10) + S(") FROM DIAG WHERE ") + region + S("  <> 0"));
    });
}

EntryResult BayesEngine::add_argument_in_SINTOMIS_and_prob(int nrs, bool plus) {
    EntryResult result = EntryResult::Entered;
    const bool held = transaction([&] {
        const QString name = m_dm.get_string(S("select sympe from sym where nrs=") + N(nrs));
        const int rows = stepCount();
        if (m_dm.get_integer(S("select count( * ) from sym where nrs=") + N(nrs)) == 0) {
            // Only a script can name an argument the region does not have; the lists cannot.
            m_dm.messages().ok(S("Unknown argument ") + N(nrs));
            result = EntryResult::UnknownArgument;
            return;
        }
        if (rows > 58) {
            m_dm.messages().ok(S("Too much arguments"));
            result = EntryResult::TooMany;
            return;
        }
        if (m_dm.get_integer(S("select count( * ) from SINTOMIS where nrs=") + N(nrs)) > 0) {
            m_dm.messages().ok(m_options.duplicateText.isEmpty() ? text(435) : m_options.duplicateText);
            result = EntryResult::Duplicate;
            return;
        }
        if (m_options.relationChecks && exclude(nrs, name, true)) {
            result = EntryResult::Excluded;
            return;
        }
        if (m_options.relationChecks && implies(nrs, name, true)) {
            result = EntryResult::Implied;
            return;
        }
        m_dm.runsql(S("insert into SINTOMIS (NUMERO,NRS,PRESENTE,MAYUNI,NRS_NM) values (") + N(rows + 1) +
                    S(",") + N(nrs) + S(",") + (plus ? S("-1") : S("0")) + S(",0,") + kb::quoted(name) +
                    S(")"));
        if (plus)
            nuova_plc(nrs, m_options.updateMessages);
        else
            nuova_ple(nrs, m_options.updateMessages);
    });
    if (!held)
        return EntryResult::Failed;
    if (result == EntryResult::Entered) {
        m_powerStale = true;
        emit caseChanged();
    }
    return result;
}

std::optional<QString> BayesEngine::firstEnteredName(const QString &sql) {
    std::optional<QString> name;
    m_dm.forEachRow(sql, [&](const kb::Statement &row) {
        if (!name)
            name = QString::fromStdString(row.columnText(0));
    });
    return name;
}

bool BayesEngine::exclude(int symNr, const QString &symNm, bool mess) {
    const QString nr = N(symNr);
    const std::optional<QString> entered = firstEnteredName(
        S("select SINTOMIS.NRS_NM from SINTOMIS inner join EXCLUDES on SINTOMIS.nrs=excludes.nrs where "
          "((excludes.nrsexclude=") +
        nr +
        S(") AND ((SINTOMIS.Presente)=-1)) union  select SINTOMIS.NRS_NM from SINTOMIS inner join EXCLUDES "
          "on "
          "SINTOMIS.nrs=excludes.nrsexclude where ((excludes.nrs=") +
        nr + S(") AND ((SINTOMIS.Presente)=-1))"));
    if (entered && mess)
        m_dm.messages().ok(text(391) + S(" ") + *entered + S(" ") + text(480) + S(" ") + symNm + S(" ") +
                           text(394));
    return entered.has_value();
}

bool BayesEngine::implies(int symNr, const QString &symNm, bool mess) {
    const std::optional<QString> entered = firstEnteredName(
        S("select SINTOMIS.NRS_NM from SINTOMIS inner join IMPLIES on SINTOMIS.nrs=implies.nrs where "
          "((implies.nrsimplies=") +
        N(symNr) + S(") AND ((SINTOMIS.Presente)=-1))"));
    if (entered && mess)
        m_dm.messages().ok(text(393) + S(" ") + *entered + S(" ") + text(392) + S(" ") + symNm);
    return entered.has_value();
}

void BayesEngine::nuova_plc(int nrs, bool mess) {
    updateStep(nrs, true, mess);
}

void BayesEngine::nuova_ple(int nrs, bool mess) {
    updateStep(nrs, false, mess);
}

// The present and the absent update share every statement but the likelihood ratio, the
// alarm rule, the may-cause step, the overrides of arguments 27 and 117 and DIAGNOSID.
void BayesEngine::updateStep(int nrs, bool present, bool mess) {
    transaction([&] {
        const QString arg = N(nrs);
        const int alarm = present ? m_dm.get_integer(S("select ALARM from sym where nrs=") + arg) : 0;
        const QString comune = fixed(m_dm.get_float(S("select comune from sym where nrs=") + arg), 5, 10);
        const int n = stepCount();
        const QString OLD = S("PRO") + N(n), NEW = S("PRO") + N(n + 1), LPN = S("LP") + N(n + 1);
        // The work of one step lives with the connection: changing the file's schema at every
        // step would make every later statement re-read it.
        const auto step = kb::DataModule::Lifetime::Connection;

        m_dm.recreate_view(S("asso_view"), S("(NRZ,cont_sens)"),
                           S("SELECT NRZ, cont_sens FROM ASSOCDATA WHERE (NRS=") + arg + S(")"), step);
        m_dm.recreate_view(
            S("work_view"),
            S(" (NRZ,NRZNOT,PRO1,LP2,PRO2,cont_sens,PREV_OLD,P1,P2,faktor,sompr,prev_new,falsi,conddao)"),
            S("SELECT P.NRZ, ASSO_view.NRZ AS NRZNOT, ") + OLD + S(",") + LPN + S(",") + NEW +
                S(" , ASSO_view.cont_sens, PRCNT(") + OLD + S(") as PREV_OLD, ") + LPN + S(" as P1,") + LPN +
                S(" as P2,") + LPN + S(" as faktor,") + LPN + S(" as sompr,") + LPN + S(" as Prev_new,") +
                LPN + S(" as falsi,") + LPN +
                S(" as CONDDAO FROM PROBABILITA P LEFT JOIN  asso_view ON P.NRZ=asso_view.NRZ "),
            step);
        m_dm.drop_table(S("myrelated"));
        m_dm.runsql(
            S("CREATE TEMP TABLE MYRELATED (NRZ Integer,  NRZNOT Integer, ") + OLD +
            S(" Double precision ,") + LPN + S(" Double precision,") + NEW +
            S(" Double precision,  cont_sens Float,  PREV_OLD Double precision,  P1 Double precision,  P2 "
              "Double precision,  FAKTOR Double precision,  SOMPR Double precision,  PREV_NEW Double "
              "precision,  FALSI Double precision,  CONDDAO Double precision )"));
        m_dm.runsql(S("INSERT INTO MYRELATED (NRZ, NRZNOT,") + OLD + S(",") + LPN + S(",") + NEW +
                    S(", cont_sens, PREV_OLD, P1, P2, FAKTOR, SOMPR, PREV_NEW, FALSI, CONDDAO) select * from "
                      "work_view"));
        m_dm.drop_view(S("work_view"));
        m_dm.drop_view(S("asso_view"));

        const double p1 =
            m_dm.get_sum(S("SELECT sum(prev_old) AS p1 FROM myrelated where (not cont_sens is null)"));
        const double sompr = m_dm.get_sum(
            S("SELECT sum(prev_old*cont_sens) AS sompr FROM myrelated where (not cont_sens is null)"));
        const QString P1 = fixed(p1, 12, 15), SOMPR = fixed(sompr, 5, 10);
        m_dm.runsql(S("UPDATE myrelated SET ") + NEW + S("=") + OLD);

        if (alarm > 0)
            m_dm.runsql(S("UPDATE myrelated SET ") + NEW + S(" = -13 WHERE (cont_sens Is Null)"));

        // A diagnosis already certain in double precision (p = 1) would divide by zero; it is
        // divided by a tiny remainder instead, which floors its estimate as any other.
        const QString estimate = S("(") + SOMPR + S("- cont_sens*prev_old+(1-") + P1 + S(")*") + comune +
                                 S(")/max(1-prev_old,") + QString::number(probabilityCeiling) + S(")");
        m_dm.runsql(S("update myrelated SET FALSI=") + estimate + S(", P1=") + P1 + S(", sompR=") + SOMPR +
                    S(" where ((not cont_sens is null) and (") + estimate + S(" >0) )"));
        m_dm.runsql(S("update myrelated SET FALSI=0.00001, P1=") + P1 + S(", sompR=") + SOMPR +
                    S(" where ((not cont_sens is null) and (") + estimate + S(" <=0) )"));

        if (present) {
            m_dm.runsql(S("update myrelated SET ") + LPN + S("= LG10(cont_sens/falsi), ") + NEW + S("=") +
                        OLD + S("+LG10(cont_sens/falsi) where (not cont_sens is null)"));
            const QString name = m_dm.get_string(S("select sympe from sym where nrs=") + arg);
            if (n >= mayCauseFromArgument)
                maycause(nrs, name, mess);
        } else {
            // A finding every case of the diagnosis shows (sensitivity 1) would divide by zero;
            // capped, its absence still lowers the diagnosis by about four decades.
            const QString capped = S("(1-min(cont_sens,") + QString::number(sensitivityCap) + S("))");
            m_dm.runsql(S("update myrelated SET ") + LPN + S("= lg10((1-falsi)/") + capped + S("), ") + NEW +
                        S("=") + OLD + S("-lg10((1-falsi)/") + capped + S(") where (not cont_sens is null)"));
            const auto override = [&](const char *sens) {
                m_dm.runsql(S("update myrelated SET ") + LPN + S("= lg10((1-falsi)/(1-") + S(sens) +
                            S(")), ") + NEW + S("=") + OLD + S("-lg10((1-falsi)/(1-") + S(sens) +
                            S(")) where ((not cont_sens is null) AND (NRZ=58 OR NRZ=60))"));
            };
            if (nrs == 27 && m_repeatTests->smear27)
                override("0.95");
            if (nrs == 117 && m_repeatTests->antigen117)
                override("0.81");
        }

        m_dm.runsql(S("update myrelated SET PREV_NEW=  PRCNT(") + NEW + S(")"));
        const double p2 =
            m_dm.get_sum(S("SELECT Sum(PREV_NEW) AS P2 FROM myrelated where (not cont_sens is null) "));
        // When the concerned diagnoses held all probability (P1 = 1) the others keep theirs.
        const float faktor = 1.0 - p1 > 0 ? static_cast<float>((1.0 - p2) / (1.0 - p1)) : 1.0f;
        const QString FAKTOR = fixed(faktor, 12, 15);
        // A diagnosis the finding does not concern is rescaled by FAKTOR; where its rescaled
        // probability would reach 1 the odds turn negative and would floor a near-certain
        // diagnosis, so it keeps its log-odds (CONDDAO stays NULL, NEW stays OLD).
        m_dm.runsql(S("update myrelated SET faktor=") + FAKTOR + S(" ,P2=") + fixed(p2, 12, 15) +
                    S(" ,conddao=CASE WHEN prev_NEW*") + FAKTOR + S(" < 1 THEN ((prev_NEW*") + FAKTOR +
                    S(")/(1-prev_NEW*") + FAKTOR + S(")) END"));
        m_dm.runsql(S("update myrelated SET ") + NEW +
                    S(" =lg10(CONDDAO) where ((cont_sens is null) and (CONDDAO>0))"));
        m_dm.runsql(S("update myrelated SET ") + NEW +
                    S(" =lg10(0.0000000000001) where ((cont_sens is null) and (CONDDAO<=0))"));
        // Each row takes its values from the MYRELATED row of its diagnosis, in one join that
        // walks MYRELATED and finds PROBABILITA's rows through their NRZ index.
        m_dm.runsql(S("update Probabilita AS P SET ") + NEW + S("=M.") + NEW + S(", ") + LPN + S("=M.") +
                    LPN + S(" from myrelated M WHERE P.NRZ=M.NRZ"));

        if (present) {
            if (!m_dm.TableExists(S("DIAGNOSID")))
                m_dm.runsql(S("create table DIAGNOSID (nrz INTEGER)"));
            // The set starts afresh with the first present argument of the case, also when
            // absent ones came before it; otherwise it would inherit an earlier case's set.
            if (m_dm.get_integer(S("select count( * ) from SINTOMIS where presente=-1")) == 1) {
                m_dm.runsql(S("delete from diagnosid"));
                m_dm.runsql(
                    S("insert into diagnosid (nrz) select assocdata.nrz from assocdata inner join diag on "
                      "assocdata.nrz=diag.nrz where assocdata.nrs=") +
                    arg);
            } else {
                m_dm.runsql(S("Delete FROM DiagnosiD WHERE DiagnosiD.NRZ NOT IN  (SELECT assocdata.nrz from "
                              "assocdata "
                              "where assocdata.nrs=") +
                            arg + S(")"));
            }
            m_presentEntered = true;
        } else {
            if (nrs == 27)
                m_repeatTests->smear27 = true;
            if (nrs == 117)
                m_repeatTests->antigen117 = true;
        }
    });
}

bool BayesEngine::maycause(int symNr, const QString &symNm, bool mess) {
    const QString arg = N(symNr);
    const QString causes = S("select nrs from maycause m where m.nrs in ( select nrs from sintomis s where "
                             "s.presente=-1 and s.nrs<>") +
                           arg + S(") and m.nrsmaycause=") + arg;
    const QString caused =
        S("select nrsmaycause from maycause m where m.nrsmaycause in ( select nrs from sintomis s "
          "where s.presente=-1 and s.nrs<>") +
        arg + S(") and m.nrs=") + arg;
    for (const QString &candidates : {causes, caused}) {
        if (m_dm.get_integer(S("select count(*) from (") + candidates + S(")")) == 0)
            continue;
        const int related = m_dm.get_integer(candidates + S(" LIMIT 1"));
        const QString relatedName = m_dm.get_string(S("select sympe from sym where nrs=") + N(related));
        const int numero = m_dm.get_integer(S("select numero from sintomis where nrs=") + N(related));
        drop_light(relatedName, numero, symNm, mess);
        break;
    }
    return false;
}

void BayesEngine::drop_light(const QString &relatedName, int relatedNumero, const QString &newName,
                             bool mess) {
    const int n = stepCount();
    const QString NEW = S("PRO") + N(n + 1), OLD = S("PRO") + N(n), LPN = S("LP") + N(n + 1);
    const QString LPR = S("LP") + N(relatedNumero + 1);
    m_dm.runsql(
        S("UPDATE myrelated AS r  SET   faktor = (Select p.") + LPR +
        S(" from probabilita p where p.nrz = r.nrz) WHERE EXISTS (Select 1 from probabilita p where p.nrz = "
          "r.nrz)"));
    m_dm.runsql(S("update myrelated AS r SET ") + NEW + S("= r.") + OLD + S("+r.") + LPN +
                S("-r.faktor WHERE (r.") + LPN + S("> r.faktor) and (r.") + LPN + S(">0) and (r.faktor>0) "));
    m_dm.runsql(S("update myrelated AS r SET ") + NEW + S("= r.") + OLD + S(" WHERE (r.") + LPN +
                S("<= r.faktor) and (r.") + LPN + S(">0) and (r.faktor>0) "));
    if (mess)
        m_dm.messages().ok(relatedName + S(" ") + text(443) + S(" ") + newName + S(" ") + text(444));
}

bool BayesEngine::removeLastArgument() {
    const int a = stepCount();
    if (a == 0)
        return false;
    const bool held = transaction([&] {
        m_dm.runsql(S(
            "DELETE FROM SINTOMIS WHERE rowid = (SELECT rowid FROM SINTOMIS ORDER BY NUMERO DESC LIMIT 1)"));
        m_dm.runsql(S("UPDATE probabilita SET Pro") + N(a + 1) + S("=0,Lp") + N(a + 1) + S("=0;"));
    });
    if (!held)
        return false;
    m_powerStale = true;
    emit caseChanged();
    return true;
}

std::vector<DiagnosisRow> BayesEngine::readDiagnoses(const QString &sql) {
    std::vector<DiagnosisRow> rows;
    m_dm.forEachRow(sql, [&](const kb::Statement &r) {
        rows.push_back(
            {r.columnInt(0), r.columnDouble(1), r.columnDouble(2), QString::fromStdString(r.columnText(3))});
    });
    return rows;
}

std::vector<DiagnosisRow> BayesEngine::diagnosesByPrior() {
    return readDiagnoses(
        S("SELECT Probabilita.NRZ,Probabilita.Pro1, 100*PRCNT(Probabilita.Pro1) AS Espr1, "
          "Diag.ZIEKE  FROM Probabilita INNER JOIN Diag ON Probabilita.NRZ = Diag.NRZ ORDER BY "
          "PRO1 DESC"));
}

std::vector<DiagnosisRow> BayesEngine::likelyDiagnoses(int column) {
    const QString C = S("Pro") + N(column);
    return readDiagnoses(
        S("SELECT PROBABILITA.NRZ,PROBABILITA.") + C + S(", 100*(PRCNT(") + C +
        S(")) AS Espr1, Diag.ZIEKE  FROM PROBABILITA INNER JOIN Diag ON PROBABILITA.NRZ = Diag.NRZ "
          "WHERE ((PROBABILITA.") +
        C + S(")>-2) ORDER BY PROBABILITA.") + C + S(" DESC"));
}

std::vector<DiagnosisRow> BayesEngine::allDiagnoses() {
    const QString C = S("PRO") + N(stepCount() + 1);
    return readDiagnoses(S("SELECT P.NRZ, P.") + C + S(", 100*PRCNT(P.") + C +
                         S("), D.ZIEKE FROM PROBABILITA P INNER JOIN DIAG D ON P.NRZ = D.NRZ ORDER BY P.") +
                         C + S(" DESC, P.NRZ"));
}

std::vector<EnteredRow> BayesEngine::enteredArguments() {
    std::vector<EnteredRow> rows;
    m_dm.forEachRow(S("select NUMERO, NRS, PRESENTE, NRS_NM from SINTOMIS order by NUMERO"),
                    [&](const kb::Statement &r) {
                        rows.push_back({r.columnInt(0), r.columnInt(1), r.columnInt(2) == -1,
                                        QString::fromStdString(r.columnText(3))});
                    });
    return rows;
}

std::vector<PowerRow> BayesEngine::powerTableRows() {
    std::vector<PowerRow> rows;
    m_dm.forEachRow(
        S("select zieke,espr1,cutoff,nrs,sympe,pc,pe,maxpcpe,pce.pce_bmp,p.nrz,p.pce_ref from POWERTABLE p "
          "join pc_pe_bmp pce on p.PCE_REF=pce.PCE_ref order by  espr1 desc, zieke,maxpcpe desc"),
        [&](const kb::Statement &r) {
            PowerRow row;
            row.zieke = QString::fromStdString(r.columnText(0));
            row.espr1 = r.columnDouble(1);
            row.cutoff = r.columnDouble(2);
            row.nrs = r.columnInt(3);
            row.sympe = QString::fromStdString(r.columnText(4));
            row.pc = r.columnInt(5);
            row.pe = r.columnInt(6);
            row.maxpcpe = r.columnDouble(7);
            row.picture = QByteArray::fromStdString(r.columnText(8));
            row.nrz = r.columnInt(9);
            row.pceRef = QString::fromStdString(r.columnText(10));
            rows.push_back(row);
        });
    return rows;
}

std::optional<std::vector<int>> BayesEngine::diagnosid() {
    if (!m_presentEntered)
        return std::nullopt;
    std::vector<int> out;
    m_dm.forEachRow(S("select nrz from DIAGNOSID order by nrz"),
                    [&](const kb::Statement &r) { out.push_back(r.columnInt(0)); });
    return out;
}

} // namespace zembro::engine
