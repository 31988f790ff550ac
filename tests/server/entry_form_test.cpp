// Reading an entry out of a posted form: what is taken, and every refusal.
#include <gtest/gtest.h>

#include <string>

#include "server/entry_form.h"

namespace {

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Runs parseEntry and turns a refusal into a recognisable entry with score -1 and "?" texts,
// whatever the parser had already written. The reason is cleared first, so text left from an
// earlier call cannot pass for a new one.
Entry parsed(const std::string& form, std::string* reason) {
  Entry e{-1, "?", "?", "?"};
  reason->clear();
  if (!parseEntry(form.data(), form.size(), &e, reason)) e = Entry{-1, "?", "?", "?"};
  return e;
}

// The same entry may arrive percent-encoded or as raw code page 932 bytes, and both must give the
// same UTF-8 text. In ソ the second byte is 5C, an ASCII backslash, so the pair has to be read as
// one character. A raw comment may hold & and =, because comm is the last field and takes the rest
// of the form.
TEST(EntryForm, TakesEncodedAndRawFormsAlike) {
  const struct {
    const char* what;
    std::string form;
    int32_t score;
    const char *name, *url, *comment;
  } cases[] = {
      {"the client's example", "score=1234&name=abc&url=&comm=hi", 1234, "abc", "", "hi"},
      {"encoded code page 932", "score=5&name=%83%5C%83t%83g&url=http%3A%2F%2Fa.jp&comm=a%26b%3Dc", 5, "ソフト",
       "http://a.jp", "a&b=c"},
      {"raw code page 932", "score=5&name=\x83\x5C\x83t\x83g&url=http://a.jp&comm=a&b=c", 5, "ソフト", "http://a.jp",
       "a&b=c"},
      // The dialog's untouched address field is no home page.
      {"bare http://, encoded", "score=5&name=n&url=http%3A%2F%2F&comm=", 5, "n", "", ""},
      {"bare http://, raw", "score=5&name=n&url=http://&comm=", 5, "n", "", ""},
      {"http:// and a space", "score=5&name=n&url=http://%20&comm=", 5, "n", "http:// ", ""},
      {"raw half-width katakana", "score=0&name=\xB1\xB2&url=&comm=", 0, "ｱｲ", "", ""},
      {"lowest score", "score=-2147483648&name=n&url=&comm=", INT32_MIN, "n", "", ""},
      {"highest score", "score=2147483647&name=n&url=&comm=", INT32_MAX, "n", "", ""},
      {"leading zeros", "score=0000000000000002147483647&name=n&url=&comm=", INT32_MAX, "n", "", ""},
      {"negative with leading zeros", "score=-000000000012&name=n&url=&comm=", -12, "n", "", ""},
      {"zeros alone", "score=000&name=n&url=&comm=", 0, "n", "", ""},
      {"blanks around a name", "score=1&name=+a%20&url=&comm=", 1, "+a ", "", ""},
      // A plain-ASCII raw form: '+' is itself, a '%' without two hex digits too.
      {"plus and bare percent", "score=1&name=a+b&url=&comm=100%", 1, "a+b", "", "100%"},
      {"19-byte Japanese name", "score=2&name=\x83\x69\x83\x7D\x83\x47\x83\x69\x83\x7D\x83\x47\x83\x69\x83\x7D\x83\x47X"
       "&url=&comm=", 2, "ナマエナマエナマエX", "", ""},
      {"fields at their limits", "score=3&name=" + std::string(19, 'n') + "&url=" + std::string(39, 'u') +
       "&comm=" + std::string(79, 'c'), 3, "nnnnnnnnnnnnnnnnnnn", "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu",
       "ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc"},
  };
  for (const auto& c : cases) {
    std::string reason;
    Entry e = parsed(c.form, &reason);
    // An accepted form must also leave the reason empty. These checks do not stop at a failure, so
    // one run shows every case that is wrong.
    EXPECT_EQ(reason, "") << c.what;
    EXPECT_EQ(e.score, c.score) << c.what;
    EXPECT_EQ(e.name, c.name) << c.what;
    EXPECT_EQ(e.url, c.url) << c.what;
    EXPECT_EQ(e.comment, c.comment) << c.what;
  }
}

// Order matters in these cases: a form whose score comes last counts as having none. A missing
// name and an empty one give the same reason, while a missing url or comm is named as such.
// Leading zeros do not excuse an overflow: 0002147483648 is refused, although longer runs of zeros
// before a fitting number are accepted above.
TEST(EntryForm, RefusesWithAOneLineReason) {
  const std::string notAScore = "the score is not a whole number from -2147483648 to 2147483647";
  const struct {
    std::string form;
    // The exact text expected from the parser. In the first case the fixed parts take 24 bytes, so
    // 4097 - 24 letters make a form of 4097, one over the limit; its name is far too long as well,
    // yet the form's length is what gets reported. Eighty times %41 is refused for its 80 decoded
    // bytes, not for its 240 raw ones.
    std::string reason;
  } cases[] = {
      {"score=1&name=" + std::string(4097 - 24, 'n') + "&url=&comm=", "the form is longer than 4096 bytes"},
      {"", "the form has no score"},
      {"name=a&url=&comm=&score=1", "the form has no score"},
      {"score=&name=a&url=&comm=", notAScore},
      {"score=12x&name=a&url=&comm=", notAScore},
      {"score=+5&name=a&url=&comm=", notAScore},
      {"score= 5&name=a&url=&comm=", notAScore},
      {"score=-&name=a&url=&comm=", notAScore},
      {"score=2147483648&name=a&url=&comm=", notAScore},
      {"score=-2147483649&name=a&url=&comm=", notAScore},
      {"score=99999999999&name=a&url=&comm=", notAScore},
      {"score=0002147483648&name=a&url=&comm=", notAScore},
      {"score=1%0A&name=a&url=&comm=", notAScore},
      {"score=1&url=&comm=", "a name is required"},
      {"score=1&name=&url=&comm=", "a name is required"},
      // Blanks alone, ASCII or ideographic (81 40), are no name either.
      {"score=1&name=%20%20&url=&comm=", "a name is required"},
      {"score=1&name=\x81\x40 &url=&comm=", "a name is required"},
      {"score=1&name=a%0D%0Ab&url=&comm=", "the name holds a control character"},
      {"score=1&name=a%1B[2J&url=&comm=", "the name holds a control character"},
      {"score=1&name=a&url=http://x%09y&comm=", "the url holds a control character"},
      {"score=1&name=a&url=&comm=a%7F", "the comment holds a control character"},
      {"score=1&name=a&url=&comm=\x83\x5C\x0A", "the comment holds a control character"},
      {"score=1&name=a&comm=", "the form has no url"},
      {"score=1&name=a&url=", "the form has no comm"},
      {"score=1&name=" + std::string(20, 'n') + "&url=&comm=", "the name is longer than 19 bytes"},
      // Counted in code page 932 bytes after decoding: ten times 名 (96 BC).
      {"score=1&name=" + repeated("%96%BC", 10) + "&url=&comm=", "the name is longer than 19 bytes"},
      {"score=1&name=a&url=" + std::string(40, 'u') + "&comm=", "the url is longer than 39 bytes"},
      {"score=1&name=a&url=&comm=" + std::string(80, 'c'), "the comment is longer than 79 bytes"},
      {"score=1&name=a&url=&comm=" + repeated("%41", 80), "the comment is longer than 79 bytes"},
      {"score=1&name=%FF&url=&comm=", "the name is not code page 932 text"},
      {"score=1&name=%83&url=&comm=", "the name is not code page 932 text"},
      {"score=1&name=a%00b&url=&comm=", "the name is not code page 932 text"},
      {"score=1&name=\x80&url=&comm=", "the name is not code page 932 text"},
      {"score=1&name=a&url=%FD&comm=", "the url is not code page 932 text"},
      {"score=1&name=a&url=&comm=\x83", "the comment is not code page 932 text"},
  };
  for (const auto& c : cases) {
    std::string reason;
    Entry e = parsed(c.form, &reason);
    // Only the first 80 bytes of the form go into a failure message, since one case is over 4096
    // bytes long.
    EXPECT_EQ(reason, c.reason) << c.form.substr(0, 80);
    // None of the forms above asks for score -1, so finding it shows that parseEntry returned
    // false and did not merely set a reason.
    EXPECT_EQ(e.score, -1) << c.form.substr(0, 80);
  }
}

}  // namespace
