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
</context>
</TS>
