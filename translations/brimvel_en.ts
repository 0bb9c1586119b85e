<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>Brimvel</name>
    <message>
        <source>Подключение...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Открытие...</source>
        <translation>Opening...</translation>
    </message>
    <message>
        <source>HotKey.ModeToggle</source>
        <translation>Toggle</translation>
    </message>
    <message>
        <source>HotKey.ModePushToTalk</source>
        <translation>Push to talk</translation>
    </message>
    <message>
        <source>HotKey.Capture</source>
        <translation>Press a shortcut…</translation>
    </message>
    <message>
        <source>HotKey.Taken</source>
        <translation>Shortcut is taken</translation>
    </message>
    <message>
        <source>Mic.ModeSystem</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>Mic.ModeNoBluetooth</source>
        <translation>Built-in instead of Bluetooth</translation>
    </message>
    <message>
        <source>Mic.ModeSpecific</source>
        <translation>Specific device</translation>
    </message>
    <message>
        <source>RecognitionModel.Russian</source>
        <translation>Russian (GigaAM)</translation>
    </message>
    <message>
        <source>RecognitionModel.EnglishTurbo</source>
        <translation>English (Whisper Turbo)</translation>
    </message>
    <message>
        <source>RecognitionModel.EnglishMedium</source>
        <translation>English (Whisper Medium)</translation>
    </message>
    <message>
        <source>RecognitionModel.Installed</source>
        <translation>Installed</translation>
    </message>
    <message>
        <source>DownloadStatus.Connecting</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>DownloadStatus.Ready</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>DownloadStatus.Failed</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>%1 / %2 МБ (%3%)</source>
        <translation>%1 / %2 MB (%3%)</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About Brimvel</translation>
    </message>
    <message>
        <source>Открыть аудиофайл...</source>
        <translation>Open Audio File...</translation>
    </message>
    <message>
        <source>Найти в стенограмме…</source>
        <translation>Find in Transcript…</translation>
    </message>
    <message>
        <source>Найти далее</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>Найти ранее</source>
        <translation>Find Previous</translation>
    </message>
    <message>
        <source>Скопировать последнюю запись</source>
        <translation>Copy Last Note</translation>
    </message>
    <message>
        <source>Транскрибировать аудиофайл...</source>
        <translation>Transcribe Audio File...</translation>
    </message>
    <message>
        <source>Развернуть Бримвел</source>
        <translation>Show Brimvel</translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Правка</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>УТРО</source>
        <translation>MORNING</translation>
    </message>
    <message>
        <source>ДЕНЬ</source>
        <translation>AFTERNOON</translation>
    </message>
    <message>
        <source>ВЕЧЕР</source>
        <translation>EVENING</translation>
    </message>
    <message>
        <source>НОЧЬ</source>
        <translation>NIGHT</translation>
    </message>
    <message>
        <source>ПН</source>
        <translation>MON</translation>
    </message>
    <message>
        <source>ВТ</source>
        <translation>TUE</translation>
    </message>
    <message>
        <source>СР</source>
        <translation>WED</translation>
    </message>
    <message>
        <source>ЧТ</source>
        <translation>THU</translation>
    </message>
    <message>
        <source>ПТ</source>
        <translation>FRI</translation>
    </message>
    <message>
        <source>СБ</source>
        <translation>SAT</translation>
    </message>
    <message>
        <source>ВС</source>
        <translation>SUN</translation>
    </message>
    <message>
        <source>НОВИЧОК</source>
        <translation>NEWCOMER</translation>
    </message>
    <message>
        <source>ПОЛЬЗОВАТЕЛЬ</source>
        <translation>USER</translation>
    </message>
    <message>
        <source>ЛЮБИТЕЛЬ</source>
        <translation>ENTHUSIAST</translation>
    </message>
    <message>
        <source>ОПЫТНЫЙ</source>
        <translation>EXPERIENCED</translation>
    </message>
    <message>
        <source>СПЕЦИАЛИСТ</source>
        <translation>SPECIALIST</translation>
    </message>
    <message>
        <source>ЭКСПЕРТ</source>
        <translation>EXPERT</translation>
    </message>
    <message>
        <source>ПРОФИ</source>
        <translation>PRO</translation>
    </message>
    <message>
        <source>МАСТЕР</source>
        <translation>MASTER</translation>
    </message>
    <message>
        <source>ВИРТУОЗ</source>
        <translation>VIRTUOSO</translation>
    </message>
    <message>
        <source>ЛЕГЕНДА</source>
        <translation>LEGEND</translation>
    </message>
    <message>
        <source>НЕТ ДАННЫХ</source>
        <translation>NO DATA</translation>
    </message>
    <message>
        <source>Сохранить транскрипцию</source>
        <translation>Save Transcript</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Речь не распознана</source>
        <translation>No speech recognized</translation>
    </message>
    <message>
        <source>Не удалось извлечь аудио</source>
        <translation>Could not extract the audio</translation>
    </message>
    <message>
        <source>Ошибка чтения файла</source>
        <translation>Could not read the file</translation>
    </message>
    <message>
        <source>%.0f мин</source>
        <translation>%.0f min</translation>
    </message>
    <message>
        <source>%.0f сек</source>
        <translation>%.0f sec</translation>
    </message>
    <message>
        <source>Правый Ctrl</source>
        <translation>Right Ctrl</translation>
    </message>
</context>
</TS>
