/*
 * Turns a typed error into one line for the user. The fixed part is translated at each call, so a
 * change of language shows the next time the text is asked for; kinds without a payload give the
 * fixed part alone.
 */
#include "ai/AIError.h"

#include <QCoreApplication>

QString AIError::errorDescription() const
{
    // Without a default label, compilers can warn when a new kind is not handled here.
    switch (m_kind) {
    case Kind::Network:
        return QCoreApplication::translate("Brimvel", "Сетевая ошибка") + QStringLiteral(": ") + m_message;
    case Kind::Http:
        return QCoreApplication::translate("Brimvel", "Ошибка сервера") + QLatin1Char(' ') + QString::number(m_status)
            + QStringLiteral(": ") + m_message;
    case Kind::Parse:
        return QCoreApplication::translate("Brimvel", "Не удалось разобрать ответ") + QStringLiteral(": ") + m_message;
    case Kind::NotConfigured:
        return QCoreApplication::translate("Brimvel", "ИИ-провайдер не настроен");
    case Kind::InvalidURL:
        return QCoreApplication::translate("Brimvel", "Некорректный baseURL");
    case Kind::EmptyResponse:
        return QCoreApplication::translate("Brimvel", "Модель вернула пустой ответ");
    case Kind::NoServer:
        return QCoreApplication::translate("Brimvel", "Сервер Бримвела не настроен");
    }
    return {};
}
