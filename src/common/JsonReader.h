#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A strict, fast pull reader over the UTF-8 bytes of one JSON document, for files too large to go through
// QJsonDocument quickly (the notes history). It follows RFC 8259: no comments, no trailing commas, no
// control characters or invalid UTF-8 inside strings, numbers in the JSON grammar. Nesting is limited so
// hostile input cannot exhaust the stack.
class JsonReader {
public:
    enum class Kind { Object, Array, String, Number, True, False, Null, Invalid };

    explicit JsonReader(const QByteArray& bytes);

    // What the next value is, after blanks; Invalid at the end of input or on an unexpected byte.
    Kind peek();
    // Containers: begin…() consumes the opening bracket; next…() tells whether another member or element
    // follows (consuming the comma or the closing bracket); nextMember reads the key into `key`.
    bool beginObject();
    bool nextMember(QString& key);
    bool beginArray();
    bool nextElement();
    std::optional<QString> readString();
    // Reads a string without decoding it: `begin` and `length` give its bytes between the quotes, escapes
    // and all, for decodeString() later (possibly on another thread). Nothing in it is checked yet.
    bool readRawString(const char*& begin, qsizetype& length);
    // Decodes the bytes of a string found by readRawString: escapes resolved, UTF-8 checked strictly.
    static std::optional<QString> decodeString(const char* begin, qsizetype length, QString* error = nullptr);
    std::optional<double> readNumber();
    std::optional<bool> readBool();
    bool readNull();
    // Skips one whole value of any kind.
    bool skipValue();
    // True when only blanks remain and no error happened.
    bool atEnd();

    bool failed() const { return m_failed; }
    // A short description of the first error with its byte offset.
    QString error() const { return m_error; }

private:
    bool fail(const char* what);
    void skipBlanks();
    bool expect(char c);
    bool beginContainer(char open);
    bool nextInContainer(char close);

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    bool m_failed = false;
    QString m_error;
    // One flag per open container: whether the first element was read.
    static constexpr int maxDepth = 256;
    bool m_first[maxDepth];
    int m_depth = 0;
};
