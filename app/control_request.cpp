/*
 * Turns requests and answers into single lines of JSON and back for the channel between the
 * command line and the running program. Both encoders put in the protocol version and finish
 * through line(); both decoders start with objectOf, which refuses a line of another version
 * before any other field is read. Decoding checks types and whole numbers before it converts,
 * because the Qt JSON getters quietly return defaults for values that don't fit. A key added on
 * one side therefore needs its counterpart on the other.
 */
#include "app/control_request.h"

#include "app/control_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cstdint>
#include <utility>

namespace {

const QString kVersionKey = QStringLiteral("tamrow");

// Read in both directions. A command without a row here would be encoded with no "command" key,
// and decodeRequest would refuse it.
constexpr std::array<std::pair<ControlCommand, const char*>, 6> kCommandNames = {{
    {ControlCommand::Start, "start"},
    {ControlCommand::Stop, "stop"},
    {ControlCommand::Toggle, "toggle"},
    {ControlCommand::Save, "save"},
    {ControlCommand::Preview, "preview"},
    {ControlCommand::Pause, "pause"},
}};

// Kept out of the table because it is no ControlCommand of its own: it stands for Save with an
// edit.
const QString kSaveEditedName = QStringLiteral("saveEdited");

// Times stay in hundredths, so a cut from 1 to 2.5 seconds is written as [100,250]. The byte limit
// goes as a double, the number type of JSON values in Qt.
QJsonObject editObject(const gif::GifEdit& edit)
{
    QJsonArray cuts;
    for (const gif::TimeSpan& cut : edit.cuts)
        cuts.append(QJsonArray{cut.startCs, cut.endCs});
    QJsonObject object{{QStringLiteral("from"), edit.fromCs},
                       {QStringLiteral("to"), edit.toCs},
                       {QStringLiteral("cuts"), cuts},
                       {QStringLiteral("scale"), edit.scalePercent},
                       {QStringLiteral("quality"), edit.quality},
                       {QStringLiteral("maxBytes"), double(edit.maxBytes)}};
    // A missing "crop" key means no crop, and editOf reads it that way.
    if (!edit.crop.isNull())
        object.insert(QStringLiteral("crop"),
                      QJsonArray{edit.crop.x(), edit.crop.y(), edit.crop.width(), edit.crop.height()});
    return object;
}

// Declared early because editOf uses it before its definition below.
bool isInteger(const QJsonValue& value);

std::optional<gif::GifEdit> editOf(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    gif::GifEdit edit;
    // A missing key yields an undefined value, which isInteger refuses, so all four numbers must
    // be present.
    const auto integer = [&object](const char* key, int& out) {
        const QJsonValue v = object.value(QLatin1String(key));
        if (!isInteger(v))
            return false;
        out = v.toInt();
        return true;
    };
    if (!integer("from", edit.fromCs) || !integer("to", edit.toCs) || !integer("scale", edit.scalePercent)
        || !integer("quality", edit.quality))
        return std::nullopt;
    // The range is checked before the cast, since converting a double too large for 64 bits is
    // undefined. Up to 9e15 a double still holds whole numbers exactly.
    const QJsonValue maxBytes = object.value(QStringLiteral("maxBytes"));
    if (!maxBytes.isDouble() || maxBytes.toDouble() < 0 || maxBytes.toDouble() > 9e15)
        return std::nullopt;
    edit.maxBytes = std::int64_t(maxBytes.toDouble());
    // A missing "cuts" gives an empty array and so no cuts, but one malformed pair refuses the
    // whole edit.
    for (const QJsonValue& cut : object.value(QStringLiteral("cuts")).toArray()) {
        const QJsonArray pair = cut.toArray();
        if (pair.size() != 2 || !isInteger(pair[0]) || !isInteger(pair[1]))
            return std::nullopt;
        edit.cuts.push_back({pair[0].toInt(), pair[1].toInt()});
    }
    const QJsonValue crop = object.value(QStringLiteral("crop"));
    if (!crop.isUndefined()) {
        // A value that is no array becomes an empty one here and fails the size check.
        const QJsonArray r = crop.toArray();
        if (r.size() != 4)
            return std::nullopt;
        for (const QJsonValue& v : r)
            if (!isInteger(v))
                return std::nullopt;
        edit.crop = QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
    }
    return edit;
}

QByteArray line(const QJsonObject& object)
{
    // Compact JSON has no raw newline: strings carry theirs escaped.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// The object of a line of this protocol's version; nullopt otherwise.
std::optional<QJsonObject> objectOf(const QByteArray& text)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QJsonObject object = document.object();
    // A version that is missing or not a number reads as -1, which cannot match.
    if (object.value(kVersionKey).toInt(-1) != control::kProtocolVersion)
        return std::nullopt;
    return object;
}

// toInt() gives 0 for a fraction or a number beyond int, so the comparison fails for 2.5 and for
// 3000000000, while a real 0 passes.
bool isInteger(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() == double(value.toInt());
}

} // namespace

namespace control {

QByteArray encodeRequest(const ControlRequest& request)
{
    QJsonObject object{{kVersionKey, kProtocolVersion}};
    for (const auto& [command, name] : kCommandNames) {
        if (command == request.command)
            object.insert(QStringLiteral("command"), QString::fromLatin1(name));
    }
    // insert() replaces the "save" written by the loop above. An edit on any other command is not
    // sent.
    if (request.command == ControlCommand::Save && request.edit) {
        object.insert(QStringLiteral("command"), kSaveEditedName);
        object.insert(QStringLiteral("edit"), editObject(*request.edit));
    }
    // Sent as position and size, not as edges; decodeRequest adds them up again. Without the key
    // the area stays nullopt.
    if (request.area) {
        const CaptureRect& r = *request.area;
        object.insert(QStringLiteral("area"), QJsonObject{{QStringLiteral("x"), r.left},
                                                          {QStringLiteral("y"), r.top},
                                                          {QStringLiteral("width"), r.width()},
                                                          {QStringLiteral("height"), r.height()}});
    }
    if (request.command == ControlCommand::Save)
        object.insert(QStringLiteral("file"), request.file);
    if (request.answerByMs > 0)
        object.insert(QStringLiteral("answerBy"), double(request.answerByMs));
    return line(object);
}

QByteArray encodeAnswer(const ControlAnswer& answer)
{
    return line(QJsonObject{{kVersionKey, kProtocolVersion},
                            {QStringLiteral("ok"), answer.ok},
                            {QStringLiteral("message"), answer.message}});
}

std::optional<ControlRequest> decodeRequest(const QByteArray& text, QString* error)
{
    // The return type is spelled out because std::nullopt alone would be deduced as its own type.
    // `error` may be null.
    const auto fail = [&](const QString& what) -> std::optional<ControlRequest> {
        if (error)
            *error = control_text::kRequestUnreadable.arg(what);
        return std::nullopt;
    };
    const std::optional<QJsonObject> object = objectOf(text);
    // The message quotes at most the first 80 bytes, so a long line does not flood it.
    if (!object)
        return fail(QString::fromUtf8(text.left(80)));

    ControlRequest request;
    const QString name = object->value(QStringLiteral("command")).toString();
    bool known = false;
    for (const auto& [command, commandName] : kCommandNames) {
        if (name == QLatin1String(commandName)) {
            request.command = command;
            known = true;
        }
    }
    // The edit is required under this name: without a readable one the request fails and does not
    // fall back to a plain save.
    if (name == kSaveEditedName) {
        request.command = ControlCommand::Save;
        request.edit = editOf(object->value(QStringLiteral("edit")));
        if (!request.edit)
            return fail(QStringLiteral("edit"));
        known = true;
    }
    if (!known)
        return fail(name);

    const QJsonValue area = object->value(QStringLiteral("area"));
    if (!area.isUndefined()) {
        // An area that is no object becomes an empty one, whose four undefined values fail the
        // check below.
        const QJsonObject a = area.toObject();
        const std::array<QJsonValue, 4> values = {a.value(QStringLiteral("x")), a.value(QStringLiteral("y")),
                                                  a.value(QStringLiteral("width")), a.value(QStringLiteral("height"))};
        for (const QJsonValue& value : values) {
            if (!isInteger(value))
                return fail(QStringLiteral("area"));
        }
        // The far edges are kept too, so they must be integers as well.
        const qint64 right = qint64(values[0].toInt()) + values[2].toInt();
        const qint64 bottom = qint64(values[1].toInt()) + values[3].toInt();
        // The sums are made in 64 bits and must survive the trip through 32. x 2147483000 with
        // width 1000 gives 2147484000, above 2147483647, and is refused.
        if (right != qint64(std::int32_t(right)) || bottom != qint64(std::int32_t(bottom)))
            return fail(QStringLiteral("area"));
        request.area = CaptureRect{values[0].toInt(), values[1].toInt(), std::int32_t(right), std::int32_t(bottom)};
    }
    // A double holds every millisecond of the next hundred thousand years exactly.
    request.answerByMs = qint64(object->value(QStringLiteral("answerBy")).toDouble(0));
    if (request.command == ControlCommand::Save) {
        // A missing or non-string file reads as empty, so one test covers both.
        request.file = object->value(QStringLiteral("file")).toString();
        if (request.file.isEmpty())
            return fail(QStringLiteral("file"));
    }
    return request;
}

std::optional<ControlAnswer> decodeAnswer(const QByteArray& text)
{
    const std::optional<QJsonObject> object = objectOf(text);
    // "ok" must be a real boolean, as toBool() would turn anything else into false and so into a
    // refusal. A missing message just reads as empty.
    if (!object || !object->value(QStringLiteral("ok")).isBool())
        return std::nullopt;
    return ControlAnswer{object->value(QStringLiteral("ok")).toBool(),
                         object->value(QStringLiteral("message")).toString()};
}

} // namespace control
