// The C expression parser: a lexer and precedence climbing over C's operator levels.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "c_expression.h"

namespace {

constexpr size_t kMostNodes = 512;  // bounds the evaluation's recursion as well
constexpr int kDeepestNesting = 100;

enum class TokenKind : uint8_t { End, Identifier, Integer, Real, Dollar, Punctuator };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // as written (a punctuator: its characters)
  size_t at = 0;     // where it starts
  uint64_t integer = 0;
  bool isUnsigned = false;  // a 'u' suffix
  bool isLong = false;      // an 'l' suffix
  bool decimal = true;
  bool isChar = false;
  double real = 0;
};

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

constexpr const char* kPunctuators[] = {"->", "<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "(",
                                        ")",  "[",  "]",  ".",  "!",  "~",  "*",  "&",  "+",  "-",
                                        "/",  "%",  "<",  ">",  "^",  "|",  "?",  ":",  "="};

class Parser {
 public:
  Parser(std::string_view text, CExpression* expression) : text_(text), expression_(*expression) {}

  bool Parse(std::string* error) {
    expression_.text = std::string(text_);
    expression_.nodes.clear();
    if (!Next()) return Failed(error);
    if (token_.kind == TokenKind::End) {
      error_ = "an expression is needed";
      return Failed(error);
    }
    int root = -1;
    if (!ParseAssignment(&root)) return Failed(error);
    if (token_.kind != TokenKind::End) {
      Expected("an operator");
      return Failed(error);
    }
    expression_.root = root;
    return true;
  }

 private:
  bool Failed(std::string* error) {
    *error = error_;
    return false;
  }

  bool Expected(const std::string& what) {
    if (token_.kind == TokenKind::End) {
      error_ = "expected " + what + " at the end";
    } else {
      error_ = "expected " + what + " at '" + std::string(text_.substr(token_.at)) + "'";
    }
    return false;
  }

  // Character literals: 'a', '\n', '\x41', '\101'.
  bool LexChar(size_t* i) {
    size_t at = *i + 1;
    if (at >= text_.size() || text_[at] == '\'') return Bad("empty character literal");
    uint64_t value = static_cast<unsigned char>(text_[at]);
    if (text_[at] == '\\') {
      ++at;
      if (at >= text_.size()) return Bad("unterminated character literal");
      const char c = text_[at];
      constexpr std::pair<char, char> kEscapes[] = {
          {'n', '\n'}, {'t', '\t'},  {'r', '\r'},  {'a', '\a'}, {'b', '\b'}, {'f', '\f'},
          {'v', '\v'}, {'\\', '\\'}, {'\'', '\''}, {'"', '"'},  {'?', '?'},  {'e', '\x1b'}};
      const auto* escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                        [c](const auto& entry) { return entry.first == c; });
      if (c == 'x') {
        value = 0;
        size_t digits = 0;
        while (at + 1 < text_.size() && DigitValue(text_[at + 1]) < 16 && digits < 2) {
          value = value * 16 + static_cast<uint64_t>(DigitValue(text_[++at]));
          ++digits;
        }
        if (digits == 0) return Bad("bad escape in character literal");
      } else if (c >= '0' && c <= '7') {
        value = 0;
        for (size_t digits = 0;
             digits < 3 && at < text_.size() && text_[at] >= '0' && text_[at] <= '7'; ++digits) {
          value = value * 8 + static_cast<uint64_t>(text_[at++] - '0');
        }
        --at;
        if (value > 0xFF) return Bad("bad escape in character literal");
      } else if (escape != std::end(kEscapes)) {
        value = static_cast<unsigned char>(escape->second);
      } else {
        return Bad("bad escape in character literal");
      }
    }
    ++at;
    if (at >= text_.size() || text_[at] != '\'') return Bad("unterminated character literal");
    token_.kind = TokenKind::Integer;
    token_.integer = value;
    token_.isChar = true;
    *i = at + 1;
    return true;
  }

  bool LexNumber(size_t* i) {
    size_t at = *i;
    // A real: digits with a point or an exponent.
    size_t end = at;
    while (end < text_.size() &&
           (IsDigit(text_[end]) || IsLetter(text_[end]) || text_[end] == '.' ||
            ((text_[end] == '+' || text_[end] == '-') &&
             (text_[end - 1] == 'e' || text_[end - 1] == 'E') &&
             !(text_.substr(at, 2) == "0x" || text_.substr(at, 2) == "0X")))) {
      ++end;
    }
    const std::string number(text_.substr(at, end - at));
    const bool hex =
        number.size() > 1 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X');
    const bool binary =
        number.size() > 1 && number[0] == '0' && (number[1] == 'b' || number[1] == 'B');
    if (!hex && !binary && number.find_first_of(".eE") != std::string::npos) {
      std::string digits = number;
      if (digits.back() == 'f' || digits.back() == 'F') digits.pop_back();
      char* stop = nullptr;
      const double real = std::strtod(digits.c_str(), &stop);
      if (digits.empty() || stop != digits.c_str() + digits.size() || !std::isfinite(real)) {
        return Bad("bad number '" + number + "'");
      }
      token_.kind = TokenKind::Real;
      token_.real = real;
      *i = end;
      return true;
    }
    int base = 10;
    size_t digitsAt = 0;
    if (hex || binary) {
      base = hex ? 16 : 2;
      digitsAt = 2;
    } else if (number.size() > 1 && number[0] == '0') {
      base = 8;  // its leading 0 is a digit too
    }
    size_t suffix = number.size();
    while (suffix > digitsAt && (number[suffix - 1] == 'u' || number[suffix - 1] == 'U' ||
                                 number[suffix - 1] == 'l' || number[suffix - 1] == 'L')) {
      --suffix;
    }
    if (suffix == digitsAt) return Bad("bad number '" + number + "'");
    uint64_t value = 0;
    for (size_t k = digitsAt; k < suffix; ++k) {
      const int digit = DigitValue(number[k]);
      if (digit >= base) return Bad("bad number '" + number + "'");
      if (value > (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
        return Bad("number too large '" + number + "'");
      }
      value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    for (size_t k = suffix; k < number.size(); ++k) {
      if (number[k] == 'u' || number[k] == 'U') {
        if (token_.isUnsigned) return Bad("bad number '" + number + "'");
        token_.isUnsigned = true;
      } else {
        token_.isLong = true;
      }
    }
    token_.kind = TokenKind::Integer;
    token_.integer = value;
    token_.decimal = base == 10;
    *i = end;
    return true;
  }

  bool Bad(const std::string& what) {
    error_ = what;
    return false;
  }

  bool Next() {
    size_t i = position_;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t'))
      ++i;
    token_ = Token{};
    token_.at = i;
    if (i >= text_.size()) {
      position_ = i;
      return true;
    }
    const char c = text_[i];
    if (IsLetter(c)) {
      size_t end = i;
      while (end < text_.size() && (IsLetter(text_[end]) || IsDigit(text_[end])))
        ++end;
      token_.kind = TokenKind::Identifier;
      token_.text = std::string(text_.substr(i, end - i));
      i = end;
    } else if (IsDigit(c) || (c == '.' && i + 1 < text_.size() && IsDigit(text_[i + 1]))) {
      if (!LexNumber(&i)) return false;
    } else if (c == '\'') {
      if (!LexChar(&i)) return false;
    } else if (c == '$') {
      size_t end = i + 1;
      while (end < text_.size() &&
             (IsLetter(text_[end]) || IsDigit(text_[end]) || (text_[end] == '$' && end == i + 1) ||
              (text_[end] == '\'' && end > i + 1))) {
        ++end;
      }
      token_.kind = TokenKind::Dollar;
      token_.text = std::string(text_.substr(i + 1, end - i - 1));
      i = end;
    } else {
      for (const char* punctuator : kPunctuators) {
        const std::string_view p(punctuator);
        if (text_.substr(i, p.size()) == p) {
          token_.kind = TokenKind::Punctuator;
          token_.text = std::string(p);
          i += p.size();
          break;
        }
      }
      if (token_.kind != TokenKind::Punctuator) {
        return Bad("unexpected '" + std::string(1, c) + "'");
      }
    }
    position_ = i;
    return true;
  }

  bool Is(const char* punctuator) const {
    return token_.kind == TokenKind::Punctuator && token_.text == punctuator;
  }

  bool Add(const CNode& node, int* index) {
    if (expression_.nodes.size() >= kMostNodes) return Bad("expression too long");
    expression_.nodes.push_back(node);
    *index = static_cast<int>(expression_.nodes.size() - 1);
    return true;
  }

  // A type name at the token (after '(' or sizeof '('): false in `*isType` when the token
  // starts no type.
  bool ParseTypeName(CTypeSpec* spec, bool* isType) {
    *isType = false;
    if (token_.kind != TokenKind::Identifier) return true;
    struct FixedWidth {
      const char* name;
      CTypeKind kind;
      bool isUnsigned;
    };
    constexpr FixedWidth kFixed[] = {
        {"uint8_t", CTypeKind::Char, true},      {"int8_t", CTypeKind::Char, false},
        {"uint16_t", CTypeKind::Int, true},      {"int16_t", CTypeKind::Int, false},
        {"uint32_t", CTypeKind::Long, true},     {"int32_t", CTypeKind::Long, false},
        {"uint64_t", CTypeKind::LongLong, true}, {"int64_t", CTypeKind::LongLong, false},
        {"size_t", CTypeKind::Int, true},        {"bool", CTypeKind::Bool, true},
        {"_Bool", CTypeKind::Bool, true},        {"float", CTypeKind::Float, false},
        {"double", CTypeKind::Float, false},     {"void", CTypeKind::Void, false}};
    const std::string& word = token_.text;
    bool known = false;
    for (const FixedWidth& fixed : kFixed) {
      if (word == fixed.name) {
        spec->kind = fixed.kind;
        spec->isUnsigned = fixed.isUnsigned;
        known = true;
      }
    }
    if (known) {
      if (!Next()) return false;
    } else if (word == "struct" || word == "union") {
      if (!Next()) return false;
      if (token_.kind != TokenKind::Identifier) return Expected("a struct tag");
      spec->kind = CTypeKind::Struct;
      spec->tag = token_.text;
      if (!Next()) return false;
    } else if (word == "signed" || word == "unsigned" || word == "char" || word == "short" ||
               word == "int" || word == "long") {
      // C's integer words in any order: [un]signed, char | short | int | long [long].
      int sign = 0;  // 1 signed, 2 unsigned
      int longs = 0;
      bool isChar = false;
      bool isShort = false;
      bool isInt = false;
      while (token_.kind == TokenKind::Identifier) {
        const std::string& w = token_.text;
        if ((w == "signed" || w == "unsigned") && sign == 0) {
          sign = w == "signed" ? 1 : 2;
        } else if (w == "char" && !isChar && !isShort && !isInt && longs == 0) {
          isChar = true;
        } else if (w == "short" && !isChar && !isShort && longs == 0) {
          isShort = true;
        } else if (w == "int" && !isChar && !isInt) {
          isInt = true;
        } else if (w == "long" && !isChar && !isShort && longs < 2) {
          ++longs;
        } else if (w == "signed" || w == "unsigned" || w == "char" || w == "short" || w == "int" ||
                   w == "long") {
          return Bad("bad type name");
        } else {
          break;
        }
        if (!Next()) return false;
      }
      spec->kind = isChar       ? CTypeKind::Char
                   : isShort    ? CTypeKind::Short
                   : longs == 2 ? CTypeKind::LongLong
                   : longs == 1 ? CTypeKind::Long
                                : CTypeKind::Int;
      // Plain char is unsigned in SDCC.
      spec->isUnsigned = sign == 2 || (isChar && sign == 0);
    } else {
      return true;
    }
    while (Is("*")) {
      if (spec->pointers == 255) return Bad("too many '*'");
      ++spec->pointers;
      if (!Next()) return false;
    }
    *isType = true;
    return true;
  }

  bool Enter() {
    if (++depth_ > kDeepestNesting) return Bad("expression nested too deeply");
    return true;
  }

  bool ParseAssignment(int* index) {
    if (!Enter()) return false;
    int left = -1;
    if (!ParseConditional(&left)) return false;
    if (Is("=")) {
      if (!Next()) return false;
      int right = -1;
      if (!ParseAssignment(&right)) return false;
      CNode node;
      node.kind = CNodeKind::Assign;
      node.left = left;
      node.right = right;
      if (!Add(node, &left)) return false;
    }
    --depth_;
    *index = left;
    return true;
  }

  bool ParseConditional(int* index) {
    int condition = -1;
    if (!ParseBinary(0, &condition)) return false;
    if (!Is("?")) {
      *index = condition;
      return true;
    }
    if (!Enter() || !Next()) return false;
    CNode node;
    node.kind = CNodeKind::Conditional;
    node.left = condition;
    if (!ParseAssignment(&node.right)) return false;
    if (!Is(":")) return Expected("':'");
    if (!Next() || !ParseConditional(&node.third)) return false;
    --depth_;
    return Add(node, index);
  }

  // The binary operator at the token: its level (1 ||, 2 &&, 3 |, 4 ^, 5 &, 6 == !=, 7 < >
  // <= >=, 8 << >>, 9 + -, 10 * / %) and its code; 0 for none.
  int BinaryLevel(char* op) const {
    if (token_.kind != TokenKind::Punctuator) return 0;
    struct Level {
      const char* text;
      int level;
      char op;
    };
    constexpr Level kLevels[] = {{"||", 1, 'o'}, {"&&", 2, 'a'}, {"|", 3, '|'},  {"^", 4, '^'},
                                 {"&", 5, '&'},  {"==", 6, '='}, {"!=", 6, 'n'}, {"<", 7, '<'},
                                 {">", 7, '>'},  {"<=", 7, 'L'}, {">=", 7, 'G'}, {"<<", 8, 'l'},
                                 {">>", 8, 'r'}, {"+", 9, '+'},  {"-", 9, '-'},  {"*", 10, '*'},
                                 {"/", 10, '/'}, {"%", 10, '%'}};
    for (const Level& level : kLevels) {
      if (token_.text == level.text) {
        *op = level.op;
        return level.level;
      }
    }
    return 0;
  }

  bool ParseBinary(int lowest, int* index) {
    int left = -1;
    if (!ParseUnary(&left)) return false;
    char op = 0;
    for (int level = BinaryLevel(&op); level > lowest; level = BinaryLevel(&op)) {
      if (!Next()) return false;
      CNode node;
      node.kind = CNodeKind::Binary;
      node.op = op;
      node.left = left;
      if (!Enter() || !ParseBinary(level, &node.right)) return false;
      --depth_;
      if (!Add(node, &left)) return false;
    }
    *index = left;
    return true;
  }

  bool ParseUnary(int* index) {
    if (!Enter()) return false;
    CNode node;
    if (token_.kind == TokenKind::Punctuator &&
        (Is("-") || Is("+") || Is("!") || Is("~") || Is("*") || Is("&"))) {
      node.kind = CNodeKind::Unary;
      node.op = token_.text[0];
      if (!Next() || !ParseUnary(&node.left)) return false;
    } else if (token_.kind == TokenKind::Identifier && token_.text == "sizeof") {
      if (!Next()) return false;
      bool isType = false;
      if (Is("(")) {
        // sizeof (TYPE) or sizeof (expression)
        const size_t mark = position_;
        const Token open = token_;
        if (!Next() || !ParseTypeName(&node.spec, &isType)) return false;
        if (isType) {
          if (!Is(")")) return Expected("')'");
          if (!Next()) return false;
          node.kind = CNodeKind::SizeOfType;
        } else {
          position_ = mark;
          token_ = open;
        }
      }
      if (!isType) {
        node.kind = CNodeKind::SizeOfValue;
        if (!ParseUnary(&node.left)) return false;
      }
    } else if (Is("(")) {
      if (!Next()) return false;
      bool isType = false;
      if (!ParseTypeName(&node.spec, &isType)) return false;
      if (isType) {
        if (!Is(")")) return Expected("')'");
        node.kind = CNodeKind::Cast;
        if (!Next() || !ParseUnary(&node.left)) return false;
      } else {
        int inner = -1;
        if (!ParseAssignment(&inner)) return false;
        if (!Is(")")) return Expected("')'");
        if (!Next() || !ParsePostfix(inner, index)) return false;
        --depth_;
        return true;
      }
    } else {
      int primary = -1;
      if (!ParsePrimary(&primary) || !ParsePostfix(primary, index)) return false;
      --depth_;
      return true;
    }
    --depth_;
    return Add(node, index);
  }

  bool ParsePrimary(int* index) {
    CNode node;
    switch (token_.kind) {
      case TokenKind::Integer:
        node.kind = CNodeKind::Integer;
        node.integer = token_.integer;
        node.spec = IntegerLiteralType(token_);
        break;
      case TokenKind::Real:
        node.kind = CNodeKind::Real;
        node.real = token_.real;
        break;
      case TokenKind::Identifier:
        if (token_.text == "sizeof" || token_.text == "struct" || token_.text == "union") {
          return Expected("a value");
        }
        node.kind = CNodeKind::Identifier;
        node.name = token_.text;
        break;
      case TokenKind::Dollar:
        if (!ParseDollar(token_.text, &node)) return false;
        break;
      default:
        return Expected("a value");
    }
    if (!Next()) return false;
    return Add(node, index);
  }

  // $ (the last value), $$ (the one before), $N, $$N (N back from the last), $REGISTER.
  bool ParseDollar(const std::string& name, CNode* node) {
    node->kind = CNodeKind::History;
    node->op = 'b';  // counted back from the last value
    if (name.empty()) return true;
    const bool back = name[0] == '$';
    const std::string digits = back ? name.substr(1) : name;
    if (back && digits.empty()) {
      node->integer = 1;
      return true;
    }
    if (IsDigit(digits[0])) {
      if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos ||
          (!back && std::stoull(digits) == 0)) {
        return Bad("bad value history '$" + name + "'");
      }
      node->integer = std::stoull(digits);
      node->op = back ? 'b' : 0;
      return true;
    }
    if (back) return Bad("bad value history '$" + name + "'");
    node->kind = CNodeKind::Register;
    node->op = 0;
    node->name = name;
    return true;
  }

  // C's rule: the first of int, long, long long (and their unsigned forms for hexadecimal,
  // octal and binary) that holds the value.
  static CTypeSpec IntegerLiteralType(const Token& token) {
    CTypeSpec spec;
    if (token.isChar) {
      spec.kind = CTypeKind::Int;
      return spec;
    }
    struct Candidate {
      CTypeKind kind;
      bool isUnsigned;
      uint64_t largest;
    };
    constexpr Candidate kCandidates[] = {{CTypeKind::Int, false, 0x7FFF},
                                         {CTypeKind::Int, true, 0xFFFF},
                                         {CTypeKind::Long, false, 0x7FFFFFFF},
                                         {CTypeKind::Long, true, 0xFFFFFFFF},
                                         {CTypeKind::LongLong, false, 0x7FFFFFFFFFFFFFFF},
                                         {CTypeKind::LongLong, true, UINT64_MAX}};
    for (const Candidate& candidate : kCandidates) {
      if (token.integer > candidate.largest) continue;
      if (token.isLong && candidate.kind == CTypeKind::Int) continue;
      if (token.isUnsigned && !candidate.isUnsigned) continue;
      if (token.decimal && !token.isUnsigned && candidate.isUnsigned) continue;
      spec.kind = candidate.kind;
      spec.isUnsigned = candidate.isUnsigned;
      return spec;
    }
    spec.kind = CTypeKind::LongLong;
    spec.isUnsigned = true;
    return spec;
  }

  bool ParsePostfix(int left, int* index) {
    while (true) {
      CNode node;
      node.left = left;
      if (Is("[")) {
        node.kind = CNodeKind::Index;
        if (!Next() || !Enter() || !ParseAssignment(&node.right)) return false;
        --depth_;
        if (!Is("]")) return Expected("']'");
      } else if (Is(".") || Is("->")) {
        node.kind = Is(".") ? CNodeKind::Member : CNodeKind::Arrow;
        if (!Next()) return false;
        if (token_.kind != TokenKind::Identifier) return Expected("a field name");
        node.name = token_.text;
      } else if (Is("(")) {
        return Bad("calling functions is not supported");
      } else {
        *index = left;
        return true;
      }
      if (!Next() || !Add(node, &left)) return false;
    }
  }

  std::string_view text_;
  CExpression& expression_;
  size_t position_ = 0;
  Token token_;
  std::string error_;
  int depth_ = 0;
};

}  // namespace

bool ParseCExpression(std::string_view text, CExpression* expression, std::string* error) {
  CExpression parsed;
  Parser parser(text, &parsed);
  if (!parser.Parse(error)) return false;
  *expression = std::move(parsed);
  return true;
}
