/*
 * Checks number formatting, text and number conversion, one-based text functions and dates counted
 * from 1904 against worked examples. Qt Test calls a slot ending in _data before the slot of the
 * same name, then runs that slot once per row, with QFETCH reading the columns by name and type.
 * The number and date sweeps compare two ways of getting the same result instead of listing
 * expected values. Nothing is shared between the slots, so they may run alone or in a different
 * order.
 */
#include "framework/core/date.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <cmath>
#include <QtTest>
#include <random>

using namespace framework;

// Q_OBJECT in a .cpp file needs the .moc file included at the end; without it the class has no
// meta-object code and its slots cannot be found.
class FrameworkValuesTest : public QObject {
    Q_OBJECT

  private slots:
    // In a mask, 0 forces a digit and # gives one where the number needs it, so 7 under "00" is
    // "07" and 0 under "#.00" is ".00". A mask never cuts the integer part: 100 under "00" stays
    // "100".
    void masks_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("00 pads") << 7.0 << "00"
                                 << "07";
        QTest::newRow("00 keeps hundreds") << 100.0 << "00"
                                           << "100";
        QTest::newRow("00 of zero") << 0.0 << "00"
                                    << "00";
        QTest::newRow("#.00 half") << 1.5 << "#.00"
                                   << "1.50";
        QTest::newRow("#.00 rounds up") << 999.999 << "#.00"
                                        << "1000.00";
        QTest::newRow("#.00 zero has no integer digit") << 0.0 << "#.00"
                                                        << ".00";
        // The double nearest 1.005 lies slightly below it, so rounding the binary value would give
        // 1.00. The expected 1.01 requires rounding from the decimal digits.
        QTest::newRow("#.00 half away from zero") << 1.005 << "#.00"
                                                  << "1.01";
        QTest::newRow("#.## whole") << 16.0 << "#.##"
                                    << "16";
        // Two places give 380.30, and the last # then drops the zero.
        QTest::newRow("#.## fraction") << 380.296875 << "#.##"
                                       << "380.3";
        QTest::newRow("#.## zero") << 0.0 << "#.##"
                                   << "0";
        QTest::newRow("#.## two decimals") << 2.345 << "#.##"
                                           << "2.35";
        QTest::newRow("negative") << -2.5 << "#.00"
                                  << "-2.50";
        // The sign has to be decided after rounding, or this would read "-.00".
        QTest::newRow("negative that rounds to zero has no sign") << -0.001 << "#.00"
                                                                  << ".00";
        QTest::newRow("no point in the mask") << 42.7 << "#"
                                              << "43";
    }
    void masks() {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QCOMPARE(Format(value, mask), text);
    }

    void strAndVal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2500.0 << "2500";
        QTest::newRow("large whole") << 5000000000000.0 << "5000000000000";
        QTest::newRow("fraction") << 0.999 << "0.999";
        QTest::newRow("negative") << -12.0 << "-12";
        QTest::newRow("beyond 10^15") << 1e16 << "1e+16";
    }
    // Checked in both directions: the text must also read back as exactly the same number,
    // including the exponent form.
    void strAndVal() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Str(value), text);
        QCOMPARE(Val(text), value);
    }

    // Val takes the longest number at the start of the text and ignores the rest; where there is
    // none it gives 0 and reports no error. An exponent counts only with digits after it, so "7e+"
    // is 7.
    void valReadsLeadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("point") << "1.5" << 1.5;
        QTest::newRow("leading point") << ".50" << 0.5;
        QTest::newRow("trailing text") << "10abc" << 10.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("comma is not a point") << "1,5" << 1.0;
        QTest::newRow("leading blank") << " 7" << 7.0;
        QTest::newRow("infinity is no number") << "inf" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("sign and point") << "-.5x" << -0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("two signs") << "+-5" << 0.0;
        QTest::newRow("exponent") << "2.5e3kb" << 2500.0;
        QTest::newRow("exponent without digits") << "7e+" << 7.0;
        QTest::newRow("tab and newline before") << "\t\n3" << 3.0;
        QTest::newRow("non-breaking space is no blank") << QString::fromUtf8("\u00a04") << 0.0;
        QTest::newRow("Arabic-Indic digits are no digits") << QString::fromUtf8("\u0664") << 0.0;
    }
    void valReadsLeadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(Val(text), value);
    }

    void wholeNumberGoesThroughText() {
        QCOMPARE(WholeNumber(0.999), 0LL);
        // This double is below 1, so plain truncation would give 0. Its text rounds to "1", and
        // the text decides.
        QCOMPARE(WholeNumber(0.9999999999999999), 1LL);
        QCOMPARE(WholeNumber(1500.7), 1500LL);
        // Whatever way it is worked out, it is the whole part of the number's text, at every magnitude.
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> mantissa(-10, 10);
        std::uniform_int_distribution<int> exponent(-20, 25);
        for (int i = 0; i < 100000; ++i) {
            const double value = mantissa(random) * std::pow(10.0, exponent(random));
            QCOMPARE(WholeNumber(value), ToInteger(Val(Str(value))));
        }
    }

    void textPositionsAreOneBased() {
        QCOMPARE(InStr("x.y.z", "."), 2);
        // The result counts from the start of the text, not from the start position: the search
        // begins at the second x.y.z character after the first point and finds the next one at 4.
        // Zero means not found.
        QCOMPARE(InStr(3, "x.y.z", "."), 4);
        QCOMPARE(InStr("xyz", "."), 0);
        QCOMPARE(InStr("ABC", "b"), 2);
        QCOMPARE(Mid("abcdef", 2, 3), QString("bcd"));
        QCOMPARE(Mid("abcdef", 5), QString("ef"));
        // A negative count gives an empty text rather than an error.
        QCOMPARE(Left("abc", -1), QString());
        QCOMPARE(Right("abc", 2), QString("bc"));
        QVERIFY(TextEquals("Scan", "sCAN"));
    }

    void datesCountFrom1904LocalTime() {
        const QDateTime local(QDate(2020, 6, 15), QTime(13, 45, 30));
        const Date date = Date::FromQDateTime(local);
        QCOMPARE(date.Year(), 2020);
        QCOMPARE(date.Month(), 6);
        QCOMPARE(date.Day(), 15);
        QCOMPARE(date.Hour(), 13);
        QCOMPARE(date.Minute(), 45);
        QCOMPARE(date.Second(), 30);
        QCOMPARE(Date(0).Year(), 1904);
        QCOMPARE(date.ToQDateTime(), local);
        // Near 3.7e9 seconds neighbouring doubles are about 4.8e-7 apart, so the tolerance allows
        // roughly two steps of rounding while still proving that the quarter second survives.
        QVERIFY(qAbs(ToUnixTime(FromUnixTime(1.6e9 + 0.25)) - (1.6e9 + 0.25)) < 1e-6);
    }

    // Around every change of the zone's offset (daylight saving time where the zone has it) and in between,
    // in whatever order the instants come, a date takes the offset of its own instant.
    void datesTakeTheOffsetOfTheirInstant() {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        QList<qint64> instants;
        for (const QTimeZone::OffsetData& transition :
             zone.transitions(QDateTime(QDate(2019, 1, 1), QTime(0, 0), QTimeZone::utc()),
                              QDateTime(QDate(2023, 1, 1), QTime(0, 0), QTimeZone::utc()))) {
            const qint64 at = transition.atUtc.toSecsSinceEpoch();
            // One second and just over one hour on both sides of the change catch an offset
            // switched too early, too late or by local instead of UTC time.
            instants << at - 3601 << at - 1 << at << at + 1 << at + 3601;
        }
        // Covers 2019 to 2022 in UTC. The extra hour per week moves the time of day along, and a
        // zone without changes still gets instants to check.
        for (qint64 at = 1546300800; at < 1672531200; at += 86400 * 7 + 3600)
            instants << at;
        // The second half now runs backwards, so an offset remembered from an earlier call is also
        // tried with instants that lie before it.
        std::reverse(instants.begin() + instants.size() / 2, instants.end());
        for (const qint64 at : instants) {
            const int offset = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(at, QTimeZone::utc()));
            // 2082844800 is the number of seconds from the start of 1904 to the start of 1970.
            QCOMPARE(FromUnixTime(double(at)), double(at) + 2082844800.0 + offset);
        }
    }

    void dateSettersStayInTheirMonth() {
        Date date = Date::FromQDateTime(QDateTime(QDate(2021, 1, 31), QTime(10, 0)));
        // February 2021 has no 31st, so the day is held at 28 instead of running on into March.
        date.SetMonth(2);
        QCOMPARE(date.Month(), 2);
        QCOMPARE(date.Day(), 28);
        QCOMPARE(date.Hour(), 10);
        date.SetDay(1);
        date.SetYear(2024);
        QCOMPARE(date.ToQDateTime().date(), QDate(2024, 2, 1));
    }
};

QTEST_GUILESS_MAIN(FrameworkValuesTest)
#include "test_framework_core.moc"
