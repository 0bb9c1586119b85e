<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>Brimvel</name>
    <message>
        <source>Подключение...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открытие...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HotKey.ModeToggle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HotKey.ModePushToTalk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HotKey.Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HotKey.Taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mic.ModeSystem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mic.ModeNoBluetooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mic.ModeSpecific</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RecognitionModel.Russian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RecognitionModel.EnglishTurbo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RecognitionModel.EnglishMedium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RecognitionModel.Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DownloadStatus.Connecting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DownloadStatus.Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DownloadStatus.Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 / %2 МБ (%3%)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
