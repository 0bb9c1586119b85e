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
        <translation>DAY</translation>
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
        <translation>Cloud models on Brimvel&apos;s servers, by subscription</translation>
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
        <translation>Could not read the server&apos;s reply</translation>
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
        <translation>Ctrl+O</translation>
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
        <source>%1 %2 %3 %4</source>
        <translation>%1 %2 %3 %4</translation>
    </message>
    <message>
        <source>30 дней</source>
        <translation>30 days</translation>
    </message>
    <message>
        <source>7 дней</source>
        <translation>7 days</translation>
    </message>
    <message>
        <source>АКТИВНОСТЬ</source>
        <translation>ACTIVITY</translation>
    </message>
    <message>
        <source>ВАШ ТЕМП</source>
        <translation>YOUR PACE</translation>
    </message>
    <message>
        <source>ВЫ ДОСТИГЛИ ВЕРШИНЫ</source>
        <translation>YOU HAVE REACHED THE TOP</translation>
    </message>
    <message>
        <source>Всё время</source>
        <translation>All time</translation>
    </message>
    <message>
        <source>ДИАПАЗОН</source>
        <translation>RANGE</translation>
    </message>
    <message>
        <source>ДО</source>
        <translation>TO</translation>
    </message>
    <message>
        <source>Доступна %1</source>
        <translation>%1 available</translation>
    </message>
    <message>
        <source>ЗАМЕТОК</source>
        <translation>NOTES</translation>
    </message>
    <message>
        <source>Заметки</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>КОГДА ВЫ ГОВОРИТЕ</source>
        <translation>WHEN YOU SPEAK</translation>
    </message>
    <message>
        <source>Минуты</source>
        <translation>Minutes</translation>
    </message>
    <message>
        <source>НАЧАЛО ПЕРИОДА</source>
        <translation>START OF PERIOD</translation>
    </message>
    <message>
        <source>НЕДЕЛЬНЫЙ ТРЕНД</source>
        <translation>WEEKLY TREND</translation>
    </message>
    <message>
        <source>Не удалось скачать. Повторить %1</source>
        <translation>Download failed. Retry %1</translation>
    </message>
    <message>
        <source>ОСТАЛОСЬ</source>
        <translation>LEFT</translation>
    </message>
    <message>
        <source>ПИК</source>
        <translation>PEAK</translation>
    </message>
    <message>
        <source>ПОСЛЕДНИЕ ЗАМЕТКИ</source>
        <translation>RECENT NOTES</translation>
    </message>
    <message>
        <source>ПРОГРЕСС К УРОВНЮ</source>
        <translation>PROGRESS TO LEVEL</translation>
    </message>
    <message>
        <source>РАЗМЕР ЗАМЕТКИ</source>
        <translation>NOTE SIZE</translation>
    </message>
    <message>
        <source>РИТМ НЕДЕЛИ</source>
        <translation>WEEK RHYTHM</translation>
    </message>
    <message>
        <source>Речь в текст, на вашем компьютере</source>
        <translation>Speech to text, on your computer</translation>
    </message>
    <message>
        <source>СЕЙЧАС</source>
        <translation>NOW</translation>
    </message>
    <message>
        <source>СИМВОЛОВ</source>
        <translation>CHARACTERS</translation>
    </message>
    <message>
        <source>Символы</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>Скачивание...</source>
        <translation>Downloading...</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>УРОВЕНЬ:</source>
        <translation>LEVEL:</translation>
    </message>
    <message>
        <source>ЧАСОВ СОХРАНЕНО</source>
        <translation>HOURS SAVED</translation>
    </message>
    <message>
        <source>ЧАЩЕ</source>
        <translation>MOST</translation>
    </message>
    <message>
        <source>Автоматический ввод надиктованного текста и расшифровка аудиофайлов. Локальная обработка речи без передачи данных посторонним.</source>
        <translation>Automatic typing of dictated text and transcription of audio files. Speech is processed locally, with no data passed to third parties.</translation>
    </message>
    <message>
        <source>APPLE SILICON</source>
        <translation>LINUX X11</translation>
    </message>
    <message>
        <source>CORE ML</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Сайт</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Поддержка</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Релизы</source>
        <translation>Releases</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Скачать</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>%1 МБ — Apple Metal</source>
        <translation>%1 MB — CPU</translation>
    </message>
    <message>
        <source>Логи приложения</source>
        <translation>Application logs</translation>
    </message>
    <message>
        <source>Пока нет записей</source>
        <translation>No entries yet</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Давайте начнём</source>
        <translation>Let&apos;s get started</translation>
    </message>
    <message>
        <source>Разрешите доступ к микрофону для записи речи.
Остальные опции можно настроить позже.</source>
        <translation>Allow microphone access to record speech.
Everything else can be set up later.</translation>
    </message>
    <message>
        <source>Разрешить</source>
        <translation>Allow</translation>
    </message>
    <message>
        <source>Включить</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>Доступ к микрофону</source>
        <translation>Microphone access</translation>
    </message>
    <message>
        <source>Требуется</source>
        <translation>Required</translation>
    </message>
    <message>
        <source>Запись голоса для распознавания моделью</source>
        <translation>Records your voice for the recognition model</translation>
    </message>
    <message>
        <source>Вставка под курсор</source>
        <translation>Insert at cursor</translation>
    </message>
    <message>
        <source>Опционально</source>
        <translation>Optional</translation>
    </message>
    <message>
        <source>Мгновенная вставка распознанного текста в активное окно</source>
        <translation>Instantly inserts recognised text into the active window</translation>
    </message>
    <message>
        <source>Делиться аналитикой</source>
        <translation>Share analytics</translation>
    </message>
    <message>
        <source>Автоматическая отправка данных диагностики поможет совершенствовать продукт</source>
        <translation>Automatically sending diagnostic data helps improve the product</translation>
    </message>
    <message>
        <source>Нажимая «Начать использовать», вы принимаете [Условия лицензии](%1) и [Политику конфиденциальности](%2).</source>
        <translation>By clicking “Get started”, you accept the [Licence terms](%1) and the [Privacy policy](%2).</translation>
    </message>
    <message>
        <source>Начать использование</source>
        <translation>Get started</translation>
    </message>
    <message>
        <source>Требуется доступ к микрофону</source>
        <translation>Microphone access required</translation>
    </message>
    <message>
        <source>Система</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Язык приложения</source>
        <translation>App language</translation>
    </message>
    <message>
        <source>Приложение перезапустится автоматически</source>
        <translation>The app will restart automatically</translation>
    </message>
    <message>
        <source>ОСНОВНЫЕ</source>
        <translation>GENERAL</translation>
    </message>
    <message>
        <source>Запуск при входе</source>
        <translation>Launch at login</translation>
    </message>
    <message>
        <source>Автоматически открывать в строке меню</source>
        <translation>Start automatically in the system tray</translation>
    </message>
    <message>
        <source>Авто-вставка текста</source>
        <translation>Auto-paste text</translation>
    </message>
    <message>
        <source>Разрешите доступ</source>
        <translation>Allow access</translation>
    </message>
    <message>
        <source>Копировать расшифровку в буфер обмена</source>
        <translation>Copy transcription to clipboard</translation>
    </message>
    <message>
        <source>Сразу открывать в истории</source>
        <translation>Open in history right away</translation>
    </message>
    <message>
        <source>Автоматически открывать свежую заметку по завершении расшифровки</source>
        <translation>Open the new note automatically when transcription finishes</translation>
    </message>
    <message>
        <source>Автоматическая отправка анонимных метрик производительности</source>
        <translation>Automatically send anonymous performance metrics</translation>
    </message>
    <message>
        <source>Системные звуки</source>
        <translation>System sounds</translation>
    </message>
    <message>
        <source>Акустический отклик при активации, копировании и ошибках</source>
        <translation>Sound feedback on activation, copying and errors</translation>
    </message>
    <message>
        <source>Печатать расшифровку прямо в место курсора</source>
        <translation>Type the transcription right at the cursor</translation>
    </message>
    <message>
        <source>Выдайте доступ в Универсальном доступе macOS</source>
        <translation>Needs an X11 session with the XTEST extension</translation>
    </message>
    <message>
        <source>УПРАВЛЕНИЕ</source>
        <translation>CONTROLS</translation>
    </message>
    <message>
        <source>Горячая клавиша</source>
        <translation>Hot key</translation>
    </message>
    <message>
        <source>Режим диктовки</source>
        <translation>Dictation mode</translation>
    </message>
    <message>
        <source>Отмена записи</source>
        <translation>Cancel recording</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>МИКРОФОН</source>
        <translation>MICROPHONE</translation>
    </message>
    <message>
        <source>Микрофон записи</source>
        <translation>Recording microphone</translation>
    </message>
    <message>
        <source>Устройство, с которого Бримвел пишет звук</source>
        <translation>The device Brimvel records from</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>ДВИЖОК И УСКОРЕНИЕ</source>
        <translation>ENGINE AND ACCELERATION</translation>
    </message>
    <message>
        <source>Языковая модель</source>
        <translation>Language model</translation>
    </message>
    <message>
        <source>Аппаратное ускорение</source>
        <translation>Hardware acceleration</translation>
    </message>
    <message>
        <source>Apple Metal (MTL0)</source>
        <translation>Processor (CPU)</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>О программе Brimvel</source>
        <translation>About Brimvel</translation>
    </message>
    <message>
        <source>Стереть историю</source>
        <translation>Erase history</translation>
    </message>
    <message>
        <source>Безвозвратное удаление ВСЕХ заметок на устройстве</source>
        <translation>Permanently deletes ALL notes on this device</translation>
    </message>
    <message>
        <source>Стереть всю историю?</source>
        <translation>Erase the whole history?</translation>
    </message>
    <message>
        <source>Все сохраненные транскрипции будут удалены безвозвратно. Это действие нельзя отменить.</source>
        <translation>All saved transcriptions will be deleted permanently. This cannot be undone.</translation>
    </message>
    <message>
        <source>Стереть</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>Б Р И М В Е Л</source>
        <translation>B R I M V E L</translation>
    </message>
    <message>
        <source>Голосовой ввод и транскрибация на Вашем Mac</source>
        <translation>Voice input and transcription on your computer</translation>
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
    <message>
        <source>NEURAL ENGINE</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>AI-действия с выделением</source>
        <translation>AI actions on the selection</translation>
    </message>
    <message>
        <source>Только выделенный фрагмент</source>
        <translation>Only the selected passage</translation>
    </message>
    <message>
        <source>ВЫДЕЛЕННЫЙ ФРАГМЕНТ</source>
        <translation>SELECTED PASSAGE</translation>
    </message>
    <message>
        <source>Взято из кэша</source>
        <translation>Taken from the cache</translation>
    </message>
    <message>
        <source>Перегенерировать</source>
        <translation>Regenerate</translation>
    </message>
    <message>
        <source>Генерация…</source>
        <translation>Generating…</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Было</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>Стало</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Заменить выделение</source>
        <translation>Replace selection</translation>
    </message>
    <message>
        <source>Вставить ниже</source>
        <translation>Insert below</translation>
    </message>
    <message>
        <source>Заменить</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>ИИ-провайдер не настроен. Добавьте ключ в Настройках → ИИ-провайдер.</source>
        <translation>The AI provider is not set up. Add a key in Settings → AI provider.</translation>
    </message>
    <message>
        <source>Модель вернула пустой ответ: вставлять в заметку нечего.</source>
        <translation>The model returned an empty answer: there is nothing to put into the note.</translation>
    </message>
    <message>
        <source>Текст заметки изменился: выделенного фрагмента больше нет на прежнем месте. Выделите его заново.</source>
        <translation>The note has changed: the selected passage is no longer where it was. Select it again.</translation>
    </message>
    <message>
        <source>ИИ-ПРОВАЙДЕР</source>
        <translation>AI PROVIDER</translation>
    </message>
    <message>
        <source>BYO-ключ. Транскрипция уходит напрямую в ваш OpenAI-совместимый сервис — Бримвел не выступает оператором данных.</source>
        <translation>Bring your own key. The transcript goes straight to your OpenAI-compatible service — Brimvel does not handle your data.</translation>
    </message>
    <message>
        <source>Авторизуйтесь на сайте, скопируйте токен авторизации и вставьте его в раздел Аккаунт ниже для активации. Запросы отправляются через наш сервер.</source>
        <translation>Sign in on the website, copy your authorization token and paste it into the Account section below to activate. Requests go through our server.</translation>
    </message>
    <message>
        <source>Модель выбирается на сайте — по подписке.</source>
        <translation>The model is chosen on the website — with a subscription.</translation>
    </message>
    <message>
        <source>API-ключ</source>
        <translation>API key</translation>
    </message>
    <message>
        <source>Модель</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Обновить список моделей</source>
        <translation>Refresh the model list</translation>
    </message>
    <message>
        <source>Нет скачанных моделей — запустите Ollama и нажмите ↻</source>
        <translation>No downloaded models — start Ollama and press ↻</translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Облако</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>OpenAI</source>
        <translation>OpenAI</translation>
    </message>
    <message>
        <source>Groq</source>
        <translation>Groq</translation>
    </message>
    <message>
        <source>DeepSeek</source>
        <translation>DeepSeek</translation>
    </message>
    <message>
        <source>АККАУНТ</source>
        <translation>ACCOUNT</translation>
    </message>
    <message>
        <source>Отключить</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Войти на сайте</source>
        <translation>Sign in on the website</translation>
    </message>
    <message>
        <source>Подключить</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Подключите аккаунт, чтобы использовать облачный ИИ «Бримвел+» без собственного API-ключа.</source>
        <translation>Connect your account to use the Brimvel+ cloud AI without an API key of your own.</translation>
    </message>
    <message>
        <source>Токен не принят</source>
        <translation>Token not accepted</translation>
    </message>
    <message>
        <source>Не подключён</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>Проверка токена…</source>
        <translation>Checking the token…</translation>
    </message>
    <message>
        <source>До</source>
        <translation>Until</translation>
    </message>
    <message>
        <source>Подписка активна</source>
        <translation>Subscription active</translation>
    </message>
    <message>
        <source>Войдите на сайте и вставьте токен приложения</source>
        <translation>Sign in on the website and paste the app token</translation>
    </message>
    <message>
        <source>Вход в аккаунт недоступен в этой сборке</source>
        <translation>Signing in to an account is not available in this build</translation>
    </message>
    <message>
        <source>Промпты</source>
        <translation>Prompts</translation>
    </message>
    <message>
        <source>Новый промпт</source>
        <translation>New prompt</translation>
    </message>
    <message>
        <source>Этот промпт нельзя удалить</source>
        <translation>This prompt cannot be deleted</translation>
    </message>
    <message>
        <source>Редактировать промпт</source>
        <translation>Edit prompt</translation>
    </message>
    <message>
        <source>Заголовок</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Например: Краткий пересказ</source>
        <translation>For example: Short summary</translation>
    </message>
    <message>
        <source>Иконка</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>Инструкция</source>
        <translation>Instruction</translation>
    </message>
    <message>
        <source>Опишите задачу: что ИИ должен сделать с расшифрованным текстом.</source>
        <translation>Describe the task: what the AI should do with the transcribed text.</translation>
    </message>
    <message>
        <source>Сбросить</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>зн</source>
        <translation>chars</translation>
    </message>
    <message>
        <source>мин чтения</source>
        <translation>min read</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>⌘F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Поиск по стенограмме (⌘F)</source>
        <translation>Search the transcript (Ctrl+F)</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Слушать голос</source>
        <translation>Play voice</translation>
    </message>
    <message>
        <source>ИИ</source>
        <translation>AI</translation>
    </message>
    <message>
        <source>Экспорт</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Удалить запись?</source>
        <translation>Delete this note?</translation>
    </message>
    <message>
        <source>Это действие нельзя отменить.</source>
        <translation>This cannot be undone.</translation>
    </message>
    <message>
        <source>Начните вводить текст…</source>
        <translation>Start typing…</translation>
    </message>
    <message>
        <source>Заметка удалена: ответ некуда вставить. Скопируйте его или сохраните новой заметкой.</source>
        <translation>The note was deleted: there is nowhere to put the answer. Copy it or save it as a new note.</translation>
    </message>
    <message>
        <source>Не аудио и не видео</source>
        <translation>Not audio or video</translation>
    </message>
    <message>
        <source>Нет микрофона</source>
        <translation>No microphone</translation>
    </message>
    <message>
        <source>Микрофон не включился</source>
        <translation>Microphone did not start</translation>
    </message>
    <message>
        <source>Микрофон отключён</source>
        <translation>Microphone disconnected</translation>
    </message>
    <message>
        <source>Не найден %1</source>
        <translation>%1 not found</translation>
    </message>
    <message>
        <source>Модель не выбрана</source>
        <translation>No model chosen</translation>
    </message>
    <message>
        <source>Нет модели %1</source>
        <translation>Model %1 missing</translation>
    </message>
    <message>
        <source>Модель не скачана</source>
        <translation>Model not downloaded</translation>
    </message>
    <message>
        <source>Сбой распознавания</source>
        <translation>Recognition failed</translation>
    </message>
    <message>
        <source>МОЩНОСТЬ ИИ</source>
        <translation>AI POWER</translation>
    </message>
    <message>
        <source>ВСЕГО ЗАМЕТОК</source>
        <translation>TOTAL NOTES</translation>
    </message>
    <message>
        <source>НАГОВОРИЛИ (МИН)</source>
        <translation>SPOKEN (MIN)</translation>
    </message>
    <message>
        <source>СТРАНИЦ А4</source>
        <translation>A4 PAGES</translation>
    </message>
    <message>
        <source>WPM (ТЕМП)</source>
        <translation>WPM (TEMPO)</translation>
    </message>
    <message>
        <source>ПИК АКТИВНОСТИ</source>
        <translation>PEAK ACTIVITY</translation>
    </message>
    <message>
        <source>Текст (.txt)</source>
        <translation>Text (.txt)</translation>
    </message>
    <message>
        <source>Субтитры (.srt)</source>
        <translation>Subtitles (.srt)</translation>
    </message>
    <message>
        <source>Субтитры (.vtt)</source>
        <translation>Subtitles (.vtt)</translation>
    </message>
    <message>
        <source>Новый промпт…</source>
        <translation>New prompt…</translation>
    </message>
    <message>
        <source>Управлять промптами…</source>
        <translation>Manage prompts…</translation>
    </message>
    <message>
        <source>Не удалось открыть файл журнала</source>
        <translation>Could not open the log file</translation>
    </message>
    <message>
        <source>Лицензия</source>
        <translation>Licence</translation>
    </message>
</context>
</TS>
