#include "consult/tutor.h"

#include "consult/consultation.h"
#include "consult/picturelookup.h"
#include "kb/runstate.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <cmath>
#include <random>

namespace zembro::consult {

using kb::S;

namespace {

// Questions beyond this count of entered arguments are refused (446; 447 for a group whose
// children do not fit in the steps left).
constexpr int mostEntered = 59;
// Diagnoses above this log-odds (about 1 %) count as alive. Whole, as the statements always
// compared it.
constexpr int aliveLogOdds = -2;
// A remaining argument threatens a proposal when its absence divides the odds by this or more.
constexpr int strongExclusion = 10;

} // namespace

Tutor::Tutor(kb::RunState &run, Consultation &consultation, TutorDialogs &dialogs)
    : m_run(run), m_dm(run.dm()), m_consultation(consultation), m_dialogs(dialogs) {}

int Tutor::entered() {
    return m_consultation.engine().stepCount();
}

QString Tutor::currentColumn() {
    return kb::probabilityColumn(entered() + 1);
}

QString Tutor::aliveDiagnoses() {
    return S("select NRZ from PROBABILITA where ") + currentColumn() +
           S(">?2 union select NRZ from DIAGNOSID");
}

void Tutor::count(const char *column) {
    const QString c = S(column);
    m_dm.execute(S("UPDATE imputdatabv SET ") + c + S("= ") + c + S("+1 where upper(Categ)=") +
                 kb::quoted(m_run.settings().user_level.toUpper()));
}

void Tutor::say(int number, const QString &name) {
    m_dm.messages().okNumbered(number, m_dm.text(number) + S(":  ") + name);
}

bool Tutor::hasPicture(int nrs) {
    return consult::asksPicture(consult::pictureCode(m_dm, nrs),
                                m_dm.query(S("SELECT ttype  FROM SYM where nrs=?1")).bind(nrs).scalar<int>());
}

bool Tutor::isGroup(int nrs) {
    return m_dm.query(S("SELECT count( * ) FROM expands where nrsexp=?1")).bind(nrs).scalar<int>() > 0;
}

std::optional<Tutor::Question> Tutor::refusal(int nrs, const QString &name) {
    kb::UserMessages &messages = m_dm.messages();
    if (m_dm.query(S("select count( * ) from SINTOMIS where nrs=?1")).bind(nrs).scalar<int>() > 0) {
        messages.okNumbered(435, m_dm.text(435));
        return Question::Refused;
    }
    engine::BayesEngine &engine = m_consultation.engine();
    if (engine.isExcluded(nrs, name, true) || engine.isImplied(nrs, name, true))
        return Question::Refused;
    if (entered() >= mostEntered) {
        messages.okNumbered(446, m_dm.text(446));
        return Question::Refused;
    }
    return std::nullopt;
}

Tutor::Question Tutor::ask(int nrs) {
    return question(nrs, true);
}

Tutor::Question Tutor::askFromPowerTable(int nrs) {
    return question(nrs, false);
}

Tutor::Question Tutor::question(int nrs, bool mayBeGroup) {
    // The first question ends the start phase, whatever becomes of it.
    m_consultation.record().case_mode.clear();
    Question result = Question::Refused;
    m_firstAsking = !m_answered.contains(nrs);
    m_dm.inTransaction([&] {
        const QString name = m_dm.query(S("select sympe from sym where nrs=?1")).bind(nrs).scalar<QString>();
        if (const auto refused = refusal(nrs, name)) {
            result = *refused;
            return;
        }
        if (!mayBeGroup || !isGroup(nrs)) {
            result = single(nrs, name);
            return;
        }
        // A group whose every row is marked asked was asked before.
        if (m_dm.query(S("SELECT count( * ) FROM expands where ((nrsexp=?1) and (contcons=0))"))
                .bind(nrs)
                .scalar<int>() == 0) {
            m_dm.messages().okNumbered(435, m_dm.text(435));
            return;
        }
        m_pictureAsked = false;
        result = group(nrs);
    });
    if (result == Question::Answered)
        m_answered.insert(nrs);
    return result;
}

Tutor::Question Tutor::notIntelligent() {
    count("DNotIntel");
    if (const std::optional<kb::Diagnosis> hypothesis = m_dialogs.chooseDiagnosis()) {
        m_dialogs.explain(*hypothesis);
        count("SG");
    }
    return Question::NotIntelligent;
}

Tutor::Question Tutor::single(int nrs, const QString &name) {
    m_questionPaid = false;
    const int hidden = m_consultation.record().case_nrz;
    const bool present = m_dm.query(S("SELECT count( * ) FROM assocdata where nrz=?1 and nrs=?2"))
                             .bind(hidden)
                             .bind(nrs)
                             .scalar<int>() > 0;
    if (!present) {
        // Intelligent only when some diagnosis still alive has the argument: its absence then
        // tells something.
        const int alive = m_dm.query(S("SELECT count( * ) FROM assocdata where nrs=?1 and nrz in (") +
                                     aliveDiagnoses() + S(")"))
                              .bind(nrs)
                              .bind(aliveLogOdds)
                              .scalar<int>();
        if (alive == 0)
            return notIntelligent();
    }
    if (m_consultation.budget().chargeQuestion(nrs))
        return Question::Cancelled;
    m_questionPaid = true;
    if (!m_pictureAsked && hasPicture(nrs)) {
        m_dialogs.askPicture({nrs, name, present, false, hidden, m_firstAsking});
        m_pictureAsked = true;
    }
    if (m_firstAsking)
        count("DIntel");
    say(present ? 180 : 439, name);
    m_consultation.enter(nrs, present);
    return Question::Answered;
}

bool Tutor::conflicts(const Child &kid) {
    engine::BayesEngine &engine = m_consultation.engine();
    return engine.isExcluded(kid.nrs, kid.name, false) || engine.isImplied(kid.nrs, kid.name, false);
}

// One child of the hidden disease, present.
void Tutor::enterPresentChild(const Child &kid) {
    bool shown = false;
    if (!m_pictureAsked && hasPicture(kid.nrs)) {
        shown = m_dialogs.askPicture(
            {kid.nrs, kid.name, true, true, m_consultation.record().case_nrz, m_firstAsking});
        m_pictureAsked = true;
    }
    // Without a picture to show, the answer is still said.
    if (!shown)
        say(180, kid.name);
    m_consultation.enter(kid.nrs, true);
}

// A group question reveals the relevant children at once, charged once.
Tutor::Question Tutor::group(int nrs) {
    m_questionPaid = false;
    const int hidden = m_consultation.record().case_nrz;
    m_dm.execute(S("delete from expimage"));
    // The hidden disease's children first, in the group's order; then those of the diagnoses
    // still alive.
    m_dm.query(S("INSERT INTO expimage (nrs,cont_sens,image,fatto) SELECT a.nrs, a.cont_sens, 1, 0 FROM "
                 "expands e INNER JOIN assocdata a ON a.nrs = e.nrsarg WHERE e.nrsexp=?1 AND a.nrz=?2 "
                 "ORDER BY e.rowid"))
        .bind(nrs)
        .bind(hidden)
        .run();
    m_dm.query(S("INSERT INTO expimage (nrs,cont_sens,image,fatto) SELECT a.nrs, min(a.cont_sens), 0, 0 FROM "
                 "expands e INNER JOIN assocdata a ON a.nrs = e.nrsarg WHERE e.nrsexp=?1 AND a.nrz in (") +
               aliveDiagnoses() +
               S(") AND a.nrs not in (select nrs from expimage) GROUP BY a.nrs ORDER BY min(e.rowid)"))
        .bind(nrs)
        .bind(aliveLogOdds)
        .run();
    m_dm.execute(S("UPDATE expimage SET sympe = (select s.sympe from sym s where s.nrs = expimage.nrs)"));
    m_dm.execute(S("delete from expimage where nrs in (select nrs from SINTOMIS)"));

    std::vector<Child> children;
    m_dm.forEachRow(S("select nrs, sympe, image from expimage order by rowid"), [&](const kb::Statement &r) {
        children.push_back({r.columnInt(0), r.columnString(1), r.columnInt(2) == 1, false});
    });
    if (children.empty())
        return notIntelligent();

    const auto handled = [&](Child &kid) {
        kid.handled = true;
        m_dm.query(S("UPDATE expimage SET fatto = 1 WHERE nrs=?1")).bind(kid.nrs).run();
    };
    std::vector<Child *> drawable;
    int fitting = 0;
    for (Child &kid : children) {
        if (conflicts(kid)) {
            handled(kid);
            continue;
        }
        ++fitting;
        if (kid.hidden)
            drawable.push_back(&kid);
    }
    // Every child is settled by what is entered: the student hears why, and the group counts as
    // asked, so that asking it again is refused as such rather than silently.
    if (fitting == 0) {
        engine::BayesEngine &engine = m_consultation.engine();
        for (const Child &kid : children)
            if (!engine.isExcluded(kid.nrs, kid.name, true))
                engine.isImplied(kid.nrs, kid.name, true);
        m_dm.query(S("UPDATE expands SET contcons = 1 WHERE nrsexp=?1")).bind(nrs).run();
        return Question::Refused;
    }
    // Each child answered takes a step of its own: a group that does not fit is refused whole,
    // never answered in part.
    if (fitting > mostEntered - entered()) {
        m_dm.messages().okNumbered(447, m_dm.text(447));
        return Question::Refused;
    }

    // One present child, drawn at random, carries the charge and the picture question.
    if (!drawable.empty()) {
        std::uniform_int_distribution<size_t> draw(0, drawable.size() - 1);
        Child &first = *drawable[draw(m_run.random())];
        handled(first);
        if (m_consultation.budget().chargeQuestion(first.nrs))
            return Question::Cancelled;
        m_questionPaid = true;
        enterPresentChild(first);
    }
    // The other children of the hidden disease, present as well (the undrawn picture children
    // included: the disease has them, so their answer is present).
    for (Child &kid : children) {
        if (!kid.hidden || kid.handled)
            continue;
        if (!conflicts(kid))
            enterPresentChild(kid);
        handled(kid);
    }
    // The children of the alive diagnoses, absent.
    for (Child &kid : children) {
        if (kid.hidden || kid.handled)
            continue;
        if (!conflicts(kid)) {
            if (!m_questionPaid && m_consultation.budget().chargeQuestion(kid.nrs))
                return Question::Cancelled;
            m_questionPaid = true;
            if (!m_pictureAsked && hasPicture(kid.nrs)) {
                m_dialogs.askPicture({kid.nrs, kid.name, false, true, hidden, m_firstAsking});
                m_pictureAsked = true;
            }
            say(439, kid.name);
            m_consultation.enter(kid.nrs, false);
        }
        handled(kid);
    }
    // Asked only once charged: a cancelled group may be asked again.
    if (!m_questionPaid)
        return Question::Refused;
    m_dm.query(S("UPDATE expands SET contcons = 1 WHERE nrsexp=?1")).bind(nrs).run();
    return Question::Answered;
}

// A proposal is a conclusion only when the diagnosis is plausible, above its cutoff
// and out of reach of the strong arguments still to ask; only then is it judged right or wrong.
Tutor::Verdict Tutor::propose(int nrz) {
    Verdict verdict = Verdict::Wrong;
    kb::UserMessages &messages = m_dm.messages();
    m_dm.inTransaction([&] {
        const QString name = m_dm.query(S("select zieke from diag where nrz=?1")).bind(nrz).scalar<QString>();
        const double a =
            m_dm.query(S("select cutoff from DIAG where DIAG.nrz=?1")).bind(nrz).scalar<double>();
        const double c =
            m_dm.query(S("select ") + currentColumn() + S(" from PROBABILITA where PROBABILITA.nrz=?1"))
                .bind(nrz)
                .scalar<double>();
        if (m_dm.query(S("SELECT count( * ) as aantal  FROM DIAGnosid where nrz=?1"))
                    .bind(nrz)
                    .scalar<int>() == 0 &&
            c < aliveLogOdds) {
            if (messages.yesNoNumbered(537, m_dm.text(537)))
                m_dialogs.explain({nrz, name});
            verdict = Verdict::Implausible;
            return;
        }
        // A cutoff of 1 is never reached, one of 0 always.
        if (a >= 1 || (a > 0 && c <= std::log10(a / (1 - a)))) {
            messages.okNumbered(214, m_dm.text(214));
            verdict = Verdict::BelowCutoff;
            return;
        }
        m_dm.execute(
            S("CREATE TEMP TABLE IF NOT EXISTS POTERIREPLEX (NRS INTEGER,SYMPE VARCHAR(50),TTYPE DOUBLE "
              "PRECISION,NRZ INTEGER,PC INTEGER,PE INTEGER,PWTEXT VARCHAR(50),PREV FLOAT)"));
        m_dm.execute(S("delete from poterireplex"));
        m_dm.query(
                S("insert  into POTERIREPLEX (NRS,SYMPE,NRZ,PC,PE,PWTEXT,PREV)  SELECT  ASSOCDATA.NRS, "
                  "SYM.SYMPE ,assocdata.nrz, 0.0 as PC, 0.0 as PE, SYM.SYMpe as pwtext,  assocdata.cont_sens "
                  "as prev  FROM (ASSOCDATA INNER JOIN DIAG ON ASSOCDATA.NRZ = DIAG.NRZ) INNER JOIN SYM ON "
                  "ASSOCDATA.NRS = SYM.NRS  WHERE ((ASSOCDATA.NRZ = ?1) And SYM.ttype>0) "))
            .bind(nrz)
            .run();
        // What is settled: asked, implied or excluded by a present answer, caused either way.
        m_dm.execute(S("DELETE FROM POTERIREPLEX WHERE  NRS IN (select NRS from SINTOMIS)"));
        m_dm.execute(S("DELETE FROM POTERIREPLEX WHERE  POTERIREPLEX.NRS IN (select NRSimplies from implies "
                       "where implies.nrs in (select nrs from SINTOMIS))"));
        m_dm.execute(S("DELETE FROM POTERIREPLEX WHERE  POTERIREPLEX.NRS IN (select NRSexclude from excludes "
                       "where excludes.nrs in (select nrs from SINTOMIS))"));
        m_dm.execute(
            S("DELETE FROM POTERIREPLEX WHERE  POTERIREPLEX.NRS IN (select NRSmaycause from maycause "
              "where maycause.nrs in (select nrs from SINTOMIS))"));
        m_dm.execute(S("DELETE FROM POTERIREPLEX WHERE  POTERIREPLEX.NRS IN (select NRS from maycause where "
                       "maycause.nrsmaycause in (select nrs from SINTOMIS))"));
        std::vector<int> remaining;
        m_dm.forEachRow(S("select NRS from POTERIREPLEX order by rowid"),
                        [&](const kb::Statement &r) { remaining.push_back(r.columnInt(0)); });
        if (!remaining.empty()) {
            engine::BayesEngine &engine = m_consultation.engine();
            for (int nrs : remaining) {
                const engine::Powers powers = engine.pairPowers(nrz, nrs);
                const engine::StoredPowers stored = engine::storedPowers(powers);
                // PREV keeps its 15-decimal text: bound as that text, the column's REAL affinity
                // reads it as the statement would have read the literal.
                m_dm.query(S("UPDATE POTERIREPLEX SET PREV=?1, PC=?2, PE=?3 WHERE NRS=?4"))
                    .bind(kb::fixed(powers.prev, 15))
                    .bind(stored.pc)
                    .bind(stored.pe)
                    .bind(nrs)
                    .run();
            }
            m_dm.query(S("DELETE FROM POTERIREPLEX WHERE  (PE<?1)")).bind(strongExclusion).run();
            const long long s = m_dm.readInt(S("SELECT sum(pe) AS p1 FROM POTERIREPLEX"));
            if (s > 0) {
                const double lowest = c - std::log10(static_cast<double>(s));
                if (a > std::pow(10.0, lowest) / (std::pow(10.0, lowest) + 1)) {
                    messages.okNumbered(529, m_dm.text(529));
                    verdict = Verdict::Threatened;
                    return;
                }
            }
        }
        if (nrz == m_consultation.record().case_nrz) {
            messages.okNumbered(532, m_dm.text(532));
            verdict = Verdict::Right;
            m_consultation.markSolved();
        } else {
            messages.okNumbered(213, m_dm.text(213));
            verdict = Verdict::Wrong;
        }
    });
    return verdict;
}

} // namespace zembro::consult
