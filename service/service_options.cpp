/*
 * Turns the command line into a ServiceOptions, or into an empty optional when the arguments do
 * not parse or a number is bad. ParseServiceOptions declares the options, lets Qt split the
 * arguments, then passes each numeric one through ReadNumber, which checks it against the bounds
 * in its NumberOption. Failures are printed to stderr and left to the caller to act on, while a
 * request for help ends the process here.
 */
#include "service_options.h"

#include <cstdio>
#include <limits>
#include <QCommandLineParser>

namespace {

constexpr qint64 maxCount = std::numeric_limits<qint64>::max();

// Both bounds are inclusive: --ini-status takes 100 and 599 but not 600.
struct NumberOption {
    QCommandLineOption option;
    qint64 minimum;
    qint64 maximum;
};

// Gives the option's value when it is set and within its range; a bad value is reported and fails.
bool ReadNumber(const QCommandLineParser& parser, const NumberOption& number, std::optional<qint64>& value) {
    // An absent option succeeds and leaves value as it was, so the caller can tell it from a given
    // 0 and apply its own default.
    if (!parser.isSet(number.option))
        return true;
    bool ok = false;
    const qint64 read = parser.value(number.option).toLongLong(&ok);
    // ok is false for text that is not a whole number or does not fit 64 bits; 70000 for
    // --http-port converts but fails the 65535 bound.
    if (!ok || read < number.minimum || read > number.maximum) {
        std::fprintf(stderr, "quorvane-service: bad value for --%s\n",
                     qPrintable(number.option.names().constFirst()));
        return false;
    }
    value = read;
    return true;
}

} // namespace

std::optional<ServiceOptions> ParseServiceOptions(const QStringList& arguments) {
    const NumberOption httpPort{{"http-port", "HTTP port (0 picks a free one).", "port"}, 0, 65535};
    const NumberOption tcpPort{{"tcp-port", "Speed-test port (0 picks a free one).", "port"}, 0, 65535};
    const NumberOption iniStatus{{"ini-status", "Status of the settings file's answer.", "code"}, 100, 599};
    const NumberOption rate{{"rate", "Read uploads at this many bytes a second.", "bytes"}, 1, maxCount};
    const NumberOption closeAfter{
        {"close-after", "Close an upload after this many bytes.", "bytes"}, 0, maxCount};
    const NumberOption resetAfter{
        {"reset-after", "Reset an upload after this many bytes.", "bytes"}, 0, maxCount};
    const QCommandLineOption root("root", "Folder whose quorvane/ tree is served.", "dir",
                                  QUORVANE_SERVICE_ROOT);
    const QCommandLineOption stall("stall", "Answer HTTP requests in part and never finish.");
    const QCommandLineOption reset("reset", "Answer HTTP requests in part, then reset the connection.");
    const QCommandLineOption record("record", "Keep the bytes of every upload in a file in this folder.",
                                    "dir");

    QCommandLineParser parser;
    parser.setApplicationDescription("Reference service of Quorvane on loopback.");
    parser.addHelpOption();
    for (const NumberOption* number : {&httpPort, &tcpPort, &iniStatus, &rate, &closeAfter, &resetAfter})
        parser.addOption(number->option);
    parser.addOption(root);
    parser.addOption(stall);
    parser.addOption(reset);
    parser.addOption(record);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "quorvane-service: %s\n%s", qPrintable(parser.errorText()),
                     qPrintable(parser.helpText()));
        return std::nullopt;
    }
    // showHelp exits the process, so the numbers below are not checked when help is asked for.
    if (parser.isSet("help"))
        parser.showHelp();

    std::optional<qint64> http, tcp, status, bytesPerSecond;
    ServiceOptions options;
    if (!ReadNumber(parser, httpPort, http) || !ReadNumber(parser, tcpPort, tcp) ||
        !ReadNumber(parser, iniStatus, status) || !ReadNumber(parser, rate, bytesPerSecond) ||
        !ReadNumber(parser, closeAfter, options.closeAfter) ||
        !ReadNumber(parser, resetAfter, options.resetAfter))
        return std::nullopt;
    // ReadNumber has held both ports to 0 to 65535, so the narrowing casts lose nothing; an absent
    // port keeps the default from ServiceOptions.
    options.httpPort = quint16(http.value_or(options.httpPort));
    options.tcpPort = quint16(tcp.value_or(options.tcpPort));
    if (status)
        options.iniStatus = int(*status);
    // Zero stands for no rate limit; the option itself cannot ask for it, as its minimum is 1.
    options.rate = bytesPerSecond.value_or(0);
    options.root = parser.value(root);
    options.stall = parser.isSet(stall);
    options.reset = parser.isSet(reset);
    options.recordFolder = parser.value(record);
    return options;
}
