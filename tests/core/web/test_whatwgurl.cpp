/*
 * Tests parseWhatwgUrl against rows of input, optional base and expected serialization, with the
 * literal "failure" where parsing must fail. parse() first parses a non-empty base, then parses
 * the input against it. It either expects failure with a non-empty reason or compares href().
 * serializationIsStable checks that parsing an href again gives the same href. The rows cover
 * relative resolution, percent-encode sets, domains, IPv4, IPv6 and opaque hosts, ports, schemes
 * and file addresses.
 */
#include "web/whatwgurl.h"

#include <QTest>

using namespace qm::web;

// Cases from the URL Standard's own examples and its shared test data: input, base, and
// the serialized result, or "failure" where the standard fails.
class TestWhatwgUrl : public QObject
{
    Q_OBJECT

private:
    // Pushes the three values in the column order declared in parse_data.
    static void row(const char *name, const QString &input, const QString &base,
                    const QString &href)
    {
        QTest::newRow(name) << input << base << href;
    }

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("href");
        // b is the shared hierarchical base, and f is the sentinel parse() checks for to expect
        // failure rather than a URL.
        const QString b = u"http://example.org/foo/bar"_qs;
        const QString f = u"failure"_qs;
        // Relative references against a hierarchical base.
        row("plain relative", u"baz"_qs, b, u"http://example.org/foo/baz"_qs);
        row("query only", u"?x"_qs, b, u"http://example.org/foo/bar?x"_qs);
        row("fragment only", u"#β"_qs, b, u"http://example.org/foo/bar#%CE%B2"_qs);
        // Empty or all-blank input resolves to the base unchanged.
        row("empty input", u""_qs, b, b);
        row("only blanks", u"  \t"_qs, b, b);
        row("dot dot", u"../x"_qs, b, u"http://example.org/x"_qs);
        // Surplus .. segments stop at the root instead of failing.
        row("too many dot dots", u"../../../x"_qs, b, u"http://example.org/x"_qs);
        // %2e and %2E count as dot segments, in either case.
        row("encoded dots", u"/a/%2e%2E/b/%2e/c"_qs, b, u"http://example.org/b/c"_qs);
        row("dot dot at the end", u"/a/b/.."_qs, b, u"http://example.org/a/"_qs);
        row("scheme-relative", u"//other.example/x"_qs, b, u"http://other.example/x"_qs);
        // For a special scheme, extra slashes are skipped before the authority, so x becomes the
        // host.
        row("triple slash", u"///x/y"_qs, b, u"http://x/y"_qs);
        // The base's own scheme without // is resolved relative to the base.
        row("same scheme without slashes", u"http:foo.com"_qs, b,
            u"http://example.org/foo/foo.com"_qs);
        row("same scheme, one slash", u"http:/example.com/"_qs, b,
            u"http://example.org/example.com/"_qs);
        // A different special scheme ignores the base, so foo.com becomes the host and the empty
        // path serializes as /.
        row("other special scheme without slashes", u"https:foo.com"_qs, b, u"https://foo.com/"_qs);
        row("backslash path", u"images\\logo.png"_qs, b,
            u"http://example.org/foo/images/logo.png"_qs);
        // In special schemes backslashes act as slashes, in the authority too.
        row("backslash authority", u"\\\\server\\file"_qs, b, u"http://server/file"_qs);
        row("mixed slashes", u"/\\server/x"_qs, b, u"http://server/x"_qs);
        // A null base makes parse() pass nullptr, so these inputs must be absolute.
        row("tabs and newlines removed", u"h\tt\nt\rp://h\to\ns\rt/p"_qs, QString(),
            u"http://host/p"_qs);
        row("leading and trailing controls", u"\u0001 http://example.com/ \u001F"_qs, QString(),
            u"http://example.com/"_qs);
        row("space in path", u"/a b"_qs, b, u"http://example.org/a%20b"_qs);
        // Of these characters only | stays unencoded in a path.
        row("path percent-encode set", u"/a\"<>`{}^|"_qs, b,
            u"http://example.org/a%22%3C%3E%60%7B%7D%5E|"_qs);
        // Special schemes add the apostrophe to the query encode set; the next row shows that
        // non-special schemes do not.
        row("special query encodes apostrophe", u"?a='b c'"_qs, b,
            u"http://example.org/foo/bar?a=%27b%20c%27"_qs);
        row("non-special query keeps apostrophe", u"sc://h/?a='b'"_qs, QString(),
            u"sc://h/?a='b'"_qs);
        row("fragment set", u"#a b<c>`"_qs, b, u"http://example.org/foo/bar#a%20b%3Cc%3E%60"_qs);
        row("non-ASCII path", u"/ü"_qs, b, u"http://example.org/%C3%BC"_qs);
        // A lone surrogate is replaced by U+FFFD before percent-encoding.
        row("lone surrogate", QString(QChar(0xD800)) + u"x"_qs, b,
            u"http://example.org/foo/%EF%BF%BDx"_qs);
        // Existing escapes are kept as written, and a % without two hex digits after it passes
        // through.
        row("existing escapes kept", u"/%41%zz"_qs, b, u"http://example.org/%41%zz"_qs);
        // Hosts.
        row("host lower case", u"HTTP://EXAMPLE.COM/"_qs, QString(), u"http://example.com/"_qs);
        // Special schemes need a non-empty host, so this row and the next two fail at the host.
        row("empty special host", u"http://"_qs, QString(), f);
        row("empty host with port", u"http://:80/"_qs, QString(), f);
        row("userinfo without host", u"http://user@/"_qs, QString(), f);
        // The first colon splits user from password; later colons and spaces are encoded.
        row("userinfo", u"http://us er:pa:ss@h/"_qs, QString(), u"http://us%20er:pa%3Ass@h/"_qs);
        // The last @ ends the userinfo, so earlier ones are encoded.
        row("two at signs", u"http://a@b@c/"_qs, QString(), u"http://a%40b@c/"_qs);
        row("empty password dropped", u"http://user:@h/"_qs, QString(), u"http://user@h/"_qs);
        row("forbidden host code point", u"http://a<b/"_qs, QString(), f);
        row("percent in host", u"http://a%25b/"_qs, QString(), f);
        // The host is percent-decoded before it is checked, so %65 joins the domain as a letter.
        row("percent-encoded host", u"http://%65xample.com/"_qs, QString(),
            u"http://example.com/"_qs);
        row("IDNA", u"http://Bücher.example/"_qs, QString(), u"http://xn--bcher-kva.example/"_qs);
        row("full-width host", u"http://ＧＯ.com"_qs, QString(), u"http://go.com/"_qs);
        row("underscore allowed", u"http://a_b.example/"_qs, QString(), u"http://a_b.example/"_qs);
        // 0x7f is 127, and the last part, 1, fills the remaining three bytes, giving 127.0.0.1.
        row("IPv4 hex and short", u"http://0x7f.1/"_qs, QString(), u"http://127.0.0.1/"_qs);
        // A single number is the whole 32-bit address: 127 × 2^24 + 1 = 2130706433.
        row("IPv4 one number", u"http://2130706433/"_qs, QString(), u"http://127.0.0.1/"_qs);
        row("IPv4 octal", u"http://0300.0250.0.01/"_qs, QString(), u"http://192.168.0.1/"_qs);
        row("IPv4 trailing dot", u"http://1.2.3.4./"_qs, QString(), u"http://1.2.3.4/"_qs);
        // Parts before the last must be at most 255; the last part may fill all the remaining
        // bytes, so with four parts it too is capped at 255.
        row("IPv4 part too large", u"http://256.0.0.1/"_qs, QString(), f);
        row("IPv4 last part too large", u"http://1.2.3.256/"_qs, QString(), f);
        row("IPv4 too many parts", u"http://1.2.3.4.5/"_qs, QString(), f);
        // 2^32 does not fit in 32 bits.
        row("IPv4 too large", u"http://4294967296/"_qs, QString(), f);
        // The last part is all digits, so the host must be IPv4; the leading zero makes 09 octal,
        // and 9 is no octal digit.
        row("IPv4 last part non-numeric", u"http://1.2.3.09/"_qs, QString(), f);
        // A non-numeric last part means the host is not IPv4 and stays a domain.
        row("not an IPv4 address", u"http://1.2.3.a/"_qs, QString(), u"http://1.2.3.a/"_qs);
        row("IPv6 compressed", u"http://[0:0:0:0:0:0:0:1]/"_qs, QString(), u"http://[::1]/"_qs);
        // The run of three zero pieces is compressed rather than the run of two.
        row("IPv6 first longest run", u"http://[1:0:0:2:0:0:0:3]/"_qs, QString(),
            u"http://[1:0:0:2::3]/"_qs);
        row("IPv6 with IPv4", u"http://[::127.0.0.1]"_qs, QString(), u"http://[::7f00:1]/"_qs);
        row("IPv6 upper case", u"http://[2001:DB8::1]:8080/"_qs, QString(),
            u"http://[2001:db8::1]:8080/"_qs);
        row("IPv6 unclosed", u"http://[::1/"_qs, QString(), f);
        row("IPv6 two compressions", u"http://[1::2::3]/"_qs, QString(), f);
        row("IPv6 too few pieces", u"http://[1:2:3]/"_qs, QString(), f);
        row("IPv6 too many pieces", u"http://[1:2:3:4:5:6:7:8:9]/"_qs, QString(), f);
        // Opaque hosts keep their case and only percent-encode non-ASCII.
        row("opaque host keeps case", u"sc://ÑAme/"_qs, QString(), u"sc://%C3%91Ame/"_qs);
        row("opaque host forbidden", u"sc://a b/"_qs, QString(), f);
        // Ports.
        row("default port dropped", u"http://h:80/"_qs, QString(), u"http://h/"_qs);
        row("https default port", u"https://h:0443/"_qs, QString(), u"https://h/"_qs);
        row("other port kept", u"http://h:8080/"_qs, QString(), u"http://h:8080/"_qs);
        row("leading zeros", u"http://h:00000000000080/"_qs, QString(), u"http://h/"_qs);
        row("empty port", u"http://h:/"_qs, QString(), u"http://h/"_qs);
        // 65535 is the largest valid port.
        row("port out of range", u"http://h:65536/"_qs, QString(), f);
        row("port not a number", u"http://h:8a/"_qs, QString(), f);
        // Non-special schemes have no default port, so 80 stays.
        row("non-special port", u"sc://h:80/"_qs, QString(), u"sc://h:80/"_qs);
        // Schemes.
        row("no scheme, no base", u"example.com"_qs, QString(), f);
        row("scheme lower case", u"HtTpS://h/"_qs, QString(), u"https://h/"_qs);
        // mailto has an opaque path, so its case is kept and the base is ignored.
        row("mailto is opaque", u"mailto:Al@Example.COM"_qs, b, u"mailto:Al@Example.COM"_qs);
        row("javascript", u"javascript:alert(1)"_qs, b, u"javascript:alert(1)"_qs);
        row("opaque controls encoded", u"data:text/plain,a\u007Fb"_qs, QString(),
            u"data:text/plain,a%7Fb"_qs);
        // An opaque-path base cannot take a relative path; only a fragment can be added, as the
        // next row shows.
        row("relative against opaque base", u"x"_qs, u"mailto:a@b"_qs, f);
        row("fragment against opaque base", u"#x"_qs, u"mailto:a@b"_qs, u"mailto:a@b#x"_qs);
        row("non-special relative", u"../c"_qs, u"sc://h/a/b"_qs, u"sc://h/c"_qs);
        row("non-special path without host", u"sc:/a/../b"_qs, QString(), u"sc:/b"_qs);
        // The path's empty first segment is serialized with a /. prefix so that it is not read
        // back as a host.
        row("path that looks like a host", u"web+demo:/.//not-a-host/"_qs, QString(),
            u"web+demo:/.//not-a-host/"_qs);
        row("non-special backslash stays", u"sc://h/a\\b"_qs, QString(), u"sc://h/a\\b"_qs);
        // @ is no scheme character, so the colon starts no scheme and the input is a relative
        // path.
        row("invalid scheme character", u"a@b:c"_qs, b, u"http://example.org/foo/a@b:c"_qs);
        // file: addresses.
        row("file drive letter", u"file:c:\\foo\\bar.html"_qs, u"file:///tmp/mock/path"_qs,
            u"file:///c:/foo/bar.html"_qs);
        row("file pipe drive", u"file:///C|/x"_qs, QString(), u"file:///C:/x"_qs);
        row("file localhost", u"file://localhost/x"_qs, QString(), u"file:///x"_qs);
        row("file host kept", u"file://server/share"_qs, QString(), u"file://server/share"_qs);
        // .. does not climb above a drive letter in a file path.
        row("file drive not climbed", u"/../x"_qs, u"file:///C:/a/b"_qs, u"file:///C:/x"_qs);
        row("file relative", u"y"_qs, u"file:///a/x"_qs, u"file:///a/y"_qs);
        row("file no slashes", u"file:x"_qs, QString(), u"file:///x"_qs);
    }

    void parse()
    {
        QFETCH(QString, input);
        QFETCH(QString, base);
        QFETCH(QString, href);
        std::optional<WhatwgUrl> baseUrl;
        if (!base.isEmpty()) {
            baseUrl = parseWhatwgUrl(base).url;
            QVERIFY2(baseUrl, "the base must parse");
        }
        // The pointer into the optional stays valid for this call because baseUrl outlives it.
        const UrlParse result = parseWhatwgUrl(input, baseUrl ? &*baseUrl : nullptr);
        if (href == u"failure") {
            // If a URL came out anyway, its href becomes the failure message.
            QVERIFY2(!result.url, qPrintable(result.url ? result.url->href() : QString()));
            QVERIFY(!result.failure.isEmpty());
        } else {
            QVERIFY2(result.url, qPrintable(result.failure));
            QCOMPARE(result.url->href(), href);
        }
    }

    // A serialized address parses back to itself.
    void serializationIsStable()
    {
        // The inputs cover query and fragment, a hostless path needing /., IPv6 with port and
        // escape, and a file drive.
        for (const QString &input :
             {u"http://a/b?c#d"_qs, u"sc:/.//p"_qs, u"http://[::1]:81/%7B"_qs, u"file:///C:/"_qs}) {
            const auto once = parseWhatwgUrl(input).url;
            QVERIFY(once);
            const auto twice = parseWhatwgUrl(once->href()).url;
            QVERIFY(twice);
            QCOMPARE(twice->href(), once->href());
        }
    }
};

QTEST_GUILESS_MAIN(TestWhatwgUrl)
#include "test_whatwgurl.moc"
