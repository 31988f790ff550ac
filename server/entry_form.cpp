#include "server/entry_form.h"

#include <climits>
#include <string_view>

#include "encoding/form.h"
#include "encoding/text.h"

namespace {

// The four fields in the order the client writes them. Found one after the
// other, so a raw name holding an '&' still reads whole.
bool splitFields(std::string_view body, std::string_view fields[4], std::string* reason) {
  static const std::string_view keys[4] = {"score=", "&name=", "&url=", "&comm="};
  if (body.substr(0, keys[0].size()) != keys[0]) {
    *reason = "the form has no score";
    return false;
  }
  size_t starts[4] = {keys[0].size(), 0, 0, 0};
  for (int k = 1; k < 4; ++k) {
    size_t at = body.find(keys[k], starts[k - 1]);
    if (at == std::string_view::npos) {
      *reason = k == 1 ? "a name is required" : k == 2 ? "the form has no url" : "the form has no comm";
      return false;
    }
    fields[k - 1] = body.substr(starts[k - 1], at - starts[k - 1]);
    starts[k] = at + keys[k].size();
  }
  fields[3] = body.substr(starts[3]);
  return true;
}

// Leading zeros are allowed: "007" is 7, as long as the number fits.
bool parseScore(std::string_view text, int32_t* score) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  while (i + 1 < text.size() && text[i] == '0') ++i;
  if (text.size() - i > 10) return false;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (text[0] == '-') value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *score = static_cast<int32_t>(value);
  return true;
}

// One text field: decoded when the form is encoded, then checked against the
// dialog's limit and converted from code page 932.
bool readText(std::string_view raw, bool encoded, const char* what, size_t limit, std::string* out,
              std::string* reason) {
  std::string bytes(raw);
  if (encoded) bytes.resize(formDecode(raw.data(), raw.size(), bytes.data()));
  if (bytes.size() > limit) {
    *reason = std::string("the ") + what + " is longer than " + std::to_string(limit) + " bytes";
    return false;
  }
  std::string utf8(bytes.size() * 3 + 1, '\0');
  size_t written = 0;
  if (!cp932ToUtf8Strict(bytes.data(), bytes.size(), utf8.data(), utf8.size(), &written)) {
    *reason = std::string("the ") + what + " is not code page 932 text";
    return false;
  }
  utf8.resize(written);
  // Line breaks, escapes and the like would be stored and shown as they are.
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      *reason = std::string("the ") + what + " holds a control character";
      return false;
    }
  }
  *out = utf8;
  return true;
}

// Spaces alone, ASCII or ideographic (U+3000, what a Japanese keyboard types).
bool onlyBlanks(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    if (utf8[i] == ' ') i += 1;
    else if (utf8.compare(i, 3, "\xE3\x80\x80") == 0) i += 3;
    else return false;
  }
  return true;
}

}  // namespace

bool parseEntry(const char* body, size_t length, Entry* entry, std::string* reason) {
  if (length > entryFormMax) {
    *reason = "the form is longer than " + std::to_string(entryFormMax) + " bytes";
    return false;
  }
  std::string_view text(body, length);
  std::string_view fields[4];
  if (!splitFields(text, fields, reason)) return false;
  // Our client's form is plain ASCII; a byte beyond it means the raw form.
  bool encoded = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) encoded = false;
  std::string score;
  if (!readText(fields[0], encoded, "score", entryFormMax, &score, reason) || !parseScore(score, &entry->score)) {
    *reason = "the score is not a whole number from -2147483648 to 2147483647";
    return false;
  }
  if (!readText(fields[1], encoded, "name", entryNameMax, &entry->name, reason)) return false;
  if (onlyBlanks(entry->name)) {
    *reason = "a name is required";
    return false;
  }
  if (!readText(fields[2], encoded, "url", entryUrlMax, &entry->url, reason)) return false;
  // The dialog's address field starts as "http://": left so, it names no page.
  if (entry->url == "http://") entry->url.clear();
  return readText(fields[3], encoded, "comment", entryCommentMax, &entry->comment, reason);
}

bool parseRunPost(const char* body, size_t length, RunPost* post, std::string* reason) {
  if (length > runFormMax) {
    *reason = "the form is longer than " + std::to_string(runFormMax) + " bytes";
    return false;
  }
  std::string_view text(body, length);
  // Every value is encoded, so each '&' ends a field.
  static const std::string_view keys[3] = {"name=", "&score=", "&replay="};
  size_t starts[3] = {0, 0, 0};
  size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    size_t found = text.find(keys[k], at);
    if (found == std::string_view::npos || (k == 0 && found != 0) ||
        (k > 0 && text.substr(starts[k - 1], found - starts[k - 1]).find('&') != std::string_view::npos)) {
      *reason = "the form is not name=..&score=..&replay=..";
      return false;
    }
    starts[k] = found + keys[k].size();
    at = starts[k];
  }
  std::string_view name = text.substr(starts[0], starts[1] - keys[1].size() - starts[0]);
  std::string_view score = text.substr(starts[1], starts[2] - keys[2].size() - starts[1]);
  std::string_view replay = text.substr(starts[2]);
  // The classic post's final line feed, should a client copy it.
  if (!replay.empty() && replay.back() == '\n') replay.remove_suffix(1);
  if (replay.find('&') != std::string_view::npos) {
    *reason = "the form is not name=..&score=..&replay=..";
    return false;
  }
  std::string digits;
  if (!readText(score, true, "score", 11, &digits, reason) || !parseScore(digits, &post->score)) {
    *reason = "the score is not a whole number from -2147483648 to 2147483647";
    return false;
  }
  if (!readText(name, true, "name", entryNameMax, &post->name, reason)) return false;
  if (post->name.empty()) {
    *reason = "a name is required";
    return false;
  }
  post->replay.resize(replay.size());
  post->replay.resize(formDecode(replay.data(), replay.size(), post->replay.data()));
  return true;
}
