/*
 * Splits xBase source into tokens, one per call to Next, skipping blanks, tabs and line ends and
 * dispatching on the first byte. The kind of the previous token, kept in prev_, decides whether
 * '[' opens an index or a bracket-quoted string, and whether a dot after a macro name is eaten.
 * Names come back in upper case. Malformed input becomes an error token that still moves the
 * position forward, so a caller can keep reading.
 */
#include "platform/xbase/lexer.h"

#include "platform/fs/ascii.h"

namespace qv::xb {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }
using fs::UpperAscii;

// Holds one name per entry of QV_XB_TOKENS, in that order, so TokenName can index it by the kind's
// value.
const char* const kTokenNames[] = {
#define QV_XB_TOKEN_NAME(kind, text) text,
    QV_XB_TOKENS(QV_XB_TOKEN_NAME)
#undef QV_XB_TOKEN_NAME
};

}  // namespace

const char* TokenName(TokenKind kind) { return kTokenNames[static_cast<int>(kind)]; }

Token Lexer::Next() {
  // Only these four bytes count as blanks. A form feed or other control byte reaches LexOperator
  // and becomes an error token.
  while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                                 text_[pos_] == '\n')) {
    ++pos_;
  }
  Token token;
  if (pos_ >= text_.size()) {
    token.kind = TokenKind::kEnd;
    token.pos = pos_;
  } else {
    uint32_t start = pos_;
    char c = text_[pos_];
    if (IsDigit(c)) {
      token = LexNumber(start);
    } else if (c == '"' || c == '\'') {
      token = LexQuoted(start, c);
    } else if (c == '[' && !BracketIsIndex()) {
      token = LexQuoted(start, ']');
    } else if (IsNameStart(c)) {
      token = LexName(start);
    } else if (c == '.') {
      token = LexDotWord(start);
    } else {
      token = LexOperator(start);
    }
  }
  // Recorded even for end and error tokens, because the meaning of the next '[' or macro dot
  // depends on it.
  prev_ = token.kind;
  return token;
}

bool Lexer::BracketIsIndex() const {
  return prev_ == TokenKind::kName || prev_ == TokenKind::kRParen ||
         prev_ == TokenKind::kRBracket || prev_ == TokenKind::kRBrace ||
         prev_ == TokenKind::kString;
}

Token Lexer::LexNumber(uint32_t start) {
  while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  // "3." is a number, but "3.AND." and "3..." are not part of it.
  if (pos_ < text_.size() && text_[pos_] == '.' &&
      !(pos_ + 1 < text_.size() && (IsNameStart(text_[pos_ + 1]) || text_[pos_ + 1] == '.'))) {
    ++pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  }
  return Token{TokenKind::kNumber, start, std::string(text_.substr(start, pos_ - start))};
}

Token Lexer::LexQuoted(uint32_t start, char close) {
  // There are no escapes: the string ends at the first closing character, so a quote of the other
  // kind may appear inside. Without a closing character, the rest of the text becomes an error
  // token.
  size_t end = text_.find(close, start + 1);
  if (end == std::string_view::npos) {
    pos_ = static_cast<uint32_t>(text_.size());
    return Token{TokenKind::kError, start, "unterminated string"};
  }
  pos_ = static_cast<uint32_t>(end + 1);
  return Token{TokenKind::kString, start, std::string(text_.substr(start + 1, end - start - 1))};
}

// Only ASCII letters, digits and underscore count, upper-cased as they are read, so "glm_1"
// becomes "GLM_1".
Token Lexer::LexName(uint32_t start) {
  std::string name;
  while (pos_ < text_.size() && IsNameChar(text_[pos_])) name += UpperAscii(text_[pos_++]);
  // "&name." : the dot only ends the macro name.
  if (prev_ == TokenKind::kAmp && pos_ < text_.size() && text_[pos_] == '.') ++pos_;
  return Token{TokenKind::kName, start, std::move(name)};
}

Token Lexer::LexDotWord(uint32_t start) {
  // A dot followed by a digit starts a number such as ".5".
  if (pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) {
    ++pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    return Token{TokenKind::kNumber, start, std::string(text_.substr(start, pos_ - start))};
  }
  uint32_t p = pos_ + 1;
  std::string word;
  while (p < text_.size() && IsNameStart(text_[p]) && word.size() < 4)
    word += UpperAscii(text_[p++]);
  struct DotWord {
    const char* word;
    TokenKind kind;
  };
  static const DotWord kWords[] = {{"T", TokenKind::kTrue},  {"Y", TokenKind::kTrue},
                                   {"F", TokenKind::kFalse}, {"N", TokenKind::kFalse},
                                   {"AND", TokenKind::kAnd}, {"OR", TokenKind::kOr},
                                   {"NOT", TokenKind::kNot}};
  // The letters must be followed at once by a dot. ".NOTE" reads "NOTE", finds no dot and fails.
  if (p < text_.size() && text_[p] == '.') {
    for (const DotWord& w : kWords) {
      if (word == w.word) {
        pos_ = p + 1;
        return Token{w.kind, start, {}};
      }
    }
  }
  // On failure only the dot is consumed, so the letters after it come back as a name on the next
  // call.
  ++pos_;
  return Token{TokenKind::kError, start, "unexpected '.'"};
}

Token Lexer::LexOperator(uint32_t start) {
  struct Op {
    const char* text;
    TokenKind kind;
  };
  // Longest first, so "**" wins over "*" and "==" over "=".
  static const Op kOps[] = {
      {"**", TokenKind::kPower},       {":=", TokenKind::kAssign},  {"==", TokenKind::kEqEq},
      {"!=", TokenKind::kNe},          {"<>", TokenKind::kNe},      {"<=", TokenKind::kLe},
      {">=", TokenKind::kGe},          {"->", TokenKind::kArrow},   {"+=", TokenKind::kPlusAssign},
      {"-=", TokenKind::kMinusAssign}, {"++", TokenKind::kInc},     {"--", TokenKind::kDec},
      {"+", TokenKind::kPlus},         {"-", TokenKind::kMinus},    {"*", TokenKind::kStar},
      {"/", TokenKind::kSlash},        {"%", TokenKind::kPercent},  {"^", TokenKind::kPower},
      {"=", TokenKind::kEq},           {"#", TokenKind::kNe},       {"<", TokenKind::kLt},
      {">", TokenKind::kGt},           {"$", TokenKind::kDollar},   {"!", TokenKind::kNot},
      {"&", TokenKind::kAmp},          {"@", TokenKind::kAt},       {"(", TokenKind::kLParen},
      {")", TokenKind::kRParen},       {"{", TokenKind::kLBrace},   {"}", TokenKind::kRBrace},
      {"[", TokenKind::kLBracket},     {"]", TokenKind::kRBracket}, {",", TokenKind::kComma},
      {"|", TokenKind::kBar},          {":", TokenKind::kColon},
  };
  std::string_view rest = text_.substr(pos_);
  for (const Op& op : kOps) {
    std::string_view t(op.text);
    if (rest.substr(0, t.size()) == t) {
      pos_ += static_cast<uint32_t>(t.size());
      return Token{op.kind, start, {}};
    }
  }
  // A byte in no entry, such as a backquote, gives an error token and is skipped.
  ++pos_;
  return Token{TokenKind::kError, start, "unexpected character"};
}

}  // namespace qv::xb
