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
        <source>Fn (правый Ctrl)</source>
        <translation>Fn (Right Ctrl)</translation>
    </message>
    <message>
        <source>Сетевая ошибка</source>
        <translation>Network error</translation>
    </message>
    <message>
        <source>Ошибка сервера</source>
        <translation>Server error</translation>
    </message>
    <message>
        <source>Не удалось разобрать ответ</source>
        <translation>Could not read the reply</translation>
    </message>
    <message>
        <source>ИИ-провайдер не настроен</source>
        <translation>The AI provider is not set up</translation>
    </message>
    <message>
        <source>Некорректный baseURL</source>
        <translation>Invalid baseURL</translation>
    </message>
    <message>
        <source>Модель вернула пустой ответ</source>
        <translation>The model returned an empty answer</translation>
    </message>
    <message>
        <source>Сервер Бримвела не настроен</source>
        <translation>No Brimvel server is configured</translation>
    </message>
    <message>
        <source>Превышено время ожидания ответа</source>
        <translation>The server took too long to answer</translation>
    </message>
    <message>
        <source>ответ слишком велик</source>
        <translation>the reply is too large</translation>
    </message>
    <message>
        <source>Хранилище паролей (Secret Service) недоступно: значение не сохранено</source>
        <translation>The password storage (Secret Service) is not available: the value was not saved</translation>
    </message>
    <message>
        <source>Не удалось сохранить значение в хранилище паролей</source>
        <translation>Could not save the value in the password storage</translation>
    </message>
    <message>
        <source>Хранилище паролей (Secret Service) недоступно: значение не удалено</source>
        <translation>The password storage (Secret Service) is not available: the value was not removed</translation>
    </message>
    <message>
        <source>Не удалось удалить значение из хранилища паролей</source>
        <translation>Could not remove the value from the password storage</translation>
    </message>
    <message>
        <source>Ollama (локально)</source>
        <translation>Ollama (local)</translation>
    </message>
    <message>
        <source>LM Studio / локальный сервер</source>
        <translation>LM Studio / local server</translation>
    </message>
    <message>
        <source>Бримвел+</source>
        <translation>Brimvel+</translation>
    </message>
    <message>
        <source>Облачные модели на серверах Бримвела — по подписке</source>
        <translation>Cloud models on Brimvel's servers, by subscription</translation>
    </message>
    <message>
        <source>Базовый</source>
        <translation>Basic</translation>
    </message>
    <message>
        <source>Некорректный адрес сервера</source>
        <translation>Invalid server address</translation>
    </message>
    <message>
        <source>Пустой ответ сервера</source>
        <translation>Empty reply from the server</translation>
    </message>
    <message>
        <source>Не удалось разобрать ответ сервера</source>
        <translation>Could not read the server's reply</translation>
    </message>
    <message>
        <source>Токен отклонён сервером</source>
        <translation>The server rejected the token</translation>
    </message>
    <message>
        <source>Заполните baseURL и модель</source>
        <translation>Fill in the baseURL and the model</translation>
    </message>
    <message>
        <source>Сервер доступен через аккаунт</source>
        <translation>The server is reached through your account</translation>
    </message>
    <message>
        <source>Подключено</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Улучшить стиль</source>
        <translation>Improve style</translation>
    </message>
    <message>
        <source>Исправить ошибки</source>
        <translation>Fix mistakes</translation>
    </message>
    <message>
        <source>Деловой стиль</source>
        <translation>Business tone</translation>
    </message>
    <message>
        <source>Переписать в пост/письмо</source>
        <translation>Rewrite as a post or letter</translation>
    </message>
    <message>
        <source>Саммари и тезисы</source>
        <translation>Summary and key points</translation>
    </message>
    <message>
        <source>Задачи и действия</source>
        <translation>Tasks and actions</translation>
    </message>
    <message>
        <source>Протокол встречи</source>
        <translation>Meeting minutes</translation>
    </message>
    <message>
        <source>Придумать заголовок</source>
        <translation>Suggest a title</translation>
    </message>
    <message>
        <source>Перевод на английский</source>
        <translation>Translate into English</translation>
    </message>
    <message>
        <source>История</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Борд</source>
        <translation>Board</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Бримвел</source>
        <translation>Brimvel</translation>
    </message>
    <message>
        <source>Поиск...</source>
        <translation>Search...</translation>
    </message>
    <message>
        <source>Новая заметка</source>
        <translation>New note</translation>
    </message>
    <message>
        <source>История пуста</source>
        <translation>History is empty</translation>
    </message>
    <message>
        <source>Ничего не найдено</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>Запись...</source>
        <translation>Recording...</translation>
    </message>
    <message>
        <source>Готов к работе</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>Готово!</source>
        <translation>Done!</translation>
    </message>
    <message>
        <source>Скопировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Готово</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Редактировать</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Надиктовать</source>
        <translation>Dictate</translation>
    </message>
    <message>
        <source>Текст сразу появится под курсором в любом приложении</source>
        <translation>The text appears at the cursor in any app</translation>
    </message>
    <message>
        <source>⌘ + O</source>
        <translation>Ctrl + O</translation>
    </message>
    <message>
        <source>Расшифровать файл</source>
        <translation>Transcribe a file</translation>
    </message>
    <message>
        <source>Созвоны Zoom, Телемост и медиафайлы: MP3, MP4, WebM</source>
        <translation>Zoom and Telemost calls and media files: MP3, MP4, WebM</translation>
    </message>
    <message>
        <source>Что ещё умеет</source>
        <translation>What else it can do</translation>
    </message>
    <message>
        <source>Облачный ИИ помогает редактировать заметки. Расшифровка — всегда локально</source>
        <translation>Cloud AI helps edit your notes. Transcription always stays on your computer</translation>
    </message>
    <message>
        <source>Перетащите файл в окно программы — расшифровка начнётся автоматически</source>
        <translation>Drop a file onto the window and transcription starts automatically</translation>
    </message>
    <message>
        <source>Локальное приложение для надиктовки, расшифровки созвонов и работы с медиафайлами</source>
        <translation>A local app for dictation, call transcription and media files</translation>
    </message>
    <message>
        <source>Перетащите файл — начнётся расшифровка</source>
        <translation>Drop a file to transcribe it</translation>
    </message>
    <message>
        <source>MP3, MP4, WebM, MKV, WAV и другие</source>
        <translation>MP3, MP4, WebM, MKV, WAV and more</translation>
    </message>
    <message>
        <source>Горячая клавиша: %1</source>
        <translation>Hot key: %1</translation>
    </message>
    <message>
        <source>Аудио и видео</source>
        <translation>Audio and video</translation>
    </message>
    <message>
        <source>Все файлы</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Папка</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Диск</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>Ссылка</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Поиск в стенограмме</source>
        <translation>Search the transcript</translation>
    </message>
    <message>
        <source>Предыдущее совпадение (⇧⌘G)</source>
        <translation>Previous match (Shift+Ctrl+G)</translation>
    </message>
    <message>
        <source>Следующее совпадение (⌘G)</source>
        <translation>Next match (Ctrl+G)</translation>
    </message>
    <message>
        <source>Закрыть поиск (Esc)</source>
        <translation>Close search (Ctrl+Esc)</translation>
    </message>
    <message>
        <source>%lld/%lld</source>
        <translation>%lld/%lld</translation>
    </message>
</context>
</TS>
