/*
 * Checks the per-quadrant reminder rules and how they convert to and from a stored box::Value map.
 * The defaults hold four rules, each enabled at 30 minutes, in quadrant::kAll order, and setting a
 * rule replaces it where it stands. toStoredValue writes one entry per quadrant under a text key,
 * holding "enabled" and "minutesBefore". fromStoredValue reads a map over the defaults it is
 * given, falling back per quadrant and per field when an entry is missing or of the wrong kind,
 * and yields nothing when the value is not a map. A round trip gives back an equal state.
 */
#include "models/reminder_settings.h"

#include <QTest>

using box::Value;
// Registered so that QTest data columns can carry Value and ReminderRules.
Q_DECLARE_METATYPE(box::Value)
Q_DECLARE_METATYPE(ReminderRules)

namespace {

// Builds one stored entry; a null argument leaves its key out, so entries with missing fields can
// be built.
Value entry(Value enabled, Value minutesBefore)
{
    box::ValueMap m;
    if (!enabled.isNull())
        m.emplace_back(Value::text("enabled"), enabled);
    if (!minutesBefore.isNull())
        m.emplace_back(Value::text("minutesBefore"), minutesBefore);
    return Value::map(std::move(m));
}

// A stored map with a single key, for checking that every other quadrant keeps its default.
Value storedOnly(const char* key, Value value)
{
    return Value::map({{Value::text(key), std::move(value)}});
}

// The expected rules for a row: the defaults with one quadrant replaced.
ReminderRules defaultsWith(QuadrantType q, ReminderRule rule)
{
    ReminderRules rules = ReminderSettingsState::defaults().rules;
    rules.set(q, rule);
    return rules;
}

} // namespace

class TestReminderSettings : public QObject
{
    Q_OBJECT
private slots:
    void defaultsAreEnabledThirtyMinutesInBoardOrder()
    {
        const ReminderRules rules = ReminderSettingsState::defaults().rules;
        QCOMPARE(rules.entries().size(), 4);
        // Position matters as well as content: the i-th entry must belong to the i-th quadrant of
        // kAll.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rules.entries()[i].first, quadrant::kAll[i]);
            QCOMPARE(rules.entries()[i].second, (ReminderRule{true, 30}));
        }
    }

    void copiesKeepWhatIsNotGiven()
    {
        const ReminderRule rule{false, 10};
        // Each nullopt keeps that field, so passing nothing at all gives back an equal rule.
        QCOMPARE(rule.copyWith(std::nullopt, std::nullopt), rule);
        QCOMPARE(rule.copyWith(true), (ReminderRule{true, 10}));
        QCOMPARE(rule.copyWith(std::nullopt, 45), (ReminderRule{false, 45}));

        const ReminderSettingsState state = ReminderSettingsState::defaults();
        QCOMPARE(state.copyWith(std::nullopt), state);
    }

    void settingARuleKeepsItsPlace()
    {
        ReminderRules rules = ReminderSettingsState::defaults().rules;
        // The quadrant already has an entry, so set replaces it in place; the count stays 4 and it
        // is still first.
        rules.set(QuadrantType::importantUrgent, {false, 5});
        QCOMPARE(rules.entries().first().first, QuadrantType::importantUrgent);
        QCOMPARE(rules.entries().first().second, (ReminderRule{false, 5}));
        QCOMPARE(rules.entries().size(), 4);
    }

    void storedValueOfTheDefaults()
    {
        box::ValueMap expected;
        // Listed in the same order as the defaults, with enabled written before minutesBefore in
        // each entry.
        for (const char* key : {"important_urgent", "important_not_urgent", "urgent_not_important",
                                "not_important_not_urgent"}) {
            expected.emplace_back(Value::text(key),
                                  entry(Value::boolean(true), Value::integer(30)));
        }
        QCOMPARE(reminder_settings::toStoredValue(ReminderSettingsState::defaults()),
                 Value::map(expected));
    }

    void readingStoredValues_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<ReminderRules>("expected");

        const auto defaults = ReminderSettingsState::defaults().rules;
        const auto urgent = QuadrantType::urgentNotImportant;
        QTest::newRow("only one quadrant stored")
            << storedOnly("urgent_not_important", entry(Value::boolean(false), Value::integer(15)))
            << defaultsWith(urgent, {false, 15});
        QTest::newRow("empty map") << Value::map({}) << defaults;
        QTest::newRow("entry not a map")
            << storedOnly("urgent_not_important", Value::integer(5)) << defaults;
        // A real number is not accepted as minutes, even a whole one like 15.0, so the default of
        // 30 stands.
        QTest::newRow("real minutes read as 30")
            << storedOnly("urgent_not_important", entry(Value::boolean(true), Value::real(15.0)))
            << defaultsWith(urgent, {true, 30});
        // The text "false" is not a boolean, so the default true stands and only the integer
        // minutes are taken.
        QTest::newRow("text enabled read as true")
            << storedOnly("urgent_not_important", entry(Value::text("false"), Value::integer(10)))
            << defaultsWith(urgent, {true, 10});
        QTest::newRow("missing fields")
            << storedOnly("urgent_not_important", Value::map({})) << defaults;
        // Zero, negative and very large minutes are kept as stored; reading clamps no range.
        QTest::newRow("zero kept")
            << storedOnly("important_urgent", entry(Value::boolean(true), Value::integer(0)))
            << defaultsWith(QuadrantType::importantUrgent, {true, 0});
        QTest::newRow("negative kept")
            << storedOnly("important_urgent", entry(Value::boolean(true), Value::integer(-20)))
            << defaultsWith(QuadrantType::importantUrgent, {true, -20});
        QTest::newRow("large kept")
            << storedOnly("not_important_not_urgent",
                          entry(Value::boolean(false), Value::integer(99999)))
            << defaultsWith(QuadrantType::notImportantNotUrgent, {false, 99999});
        // A key that names no quadrant is skipped and the defaults come back unchanged.
        QTest::newRow("unknown keys ignored")
            << storedOnly("someday", entry(Value::boolean(false), Value::integer(1))) << defaults;
    }

    void readingStoredValues()
    {
        QFETCH(Value, stored);
        QFETCH(ReminderRules, expected);
        const auto loaded =
            reminder_settings::fromStoredValue(stored, ReminderSettingsState::defaults());
        // Any map, even an empty or malformed one, gives a state.
        QVERIFY(loaded);
        QCOMPARE(loaded->rules, expected);
    }

    void aValueThatIsNotAMapIsNotRead_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::newRow("absent") << Value();
        QTest::newRow("text") << Value::text("reminder");
        QTest::newRow("list") << Value::list({Value::integer(1)});
        QTest::newRow("integer") << Value::integer(30);
    }

    void aValueThatIsNotAMapIsNotRead()
    {
        QFETCH(Value, stored);
        // Absent, text, list and integer values all give an empty result rather than the defaults.
        QVERIFY(!reminder_settings::fromStoredValue(stored, ReminderSettingsState::defaults()));
    }

    void storedRulesReadBack()
    {
        ReminderRules rules = ReminderSettingsState::defaults().rules;
        rules.set(QuadrantType::importantNotUrgent, {false, 120});
        const ReminderSettingsState state{rules};
        // Uses a state with one rule off the defaults, so that a lossy write or read would show.
        QCOMPARE(reminder_settings::fromStoredValue(reminder_settings::toStoredValue(state),
                                                    ReminderSettingsState::defaults()),
                 state);
    }
};

QTEST_GUILESS_MAIN(TestReminderSettings)
#include "tst_reminder_settings.moc"
