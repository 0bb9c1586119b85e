<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="ru_RU">
<context>
    <name>Brimvel</name>
    <message>
        <source>Подключение...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Открытие...</source>
        <translation>Открытие...</translation>
    </message>
    <message>
        <source>HotKey.ModeToggle</source>
        <translation>Переключение</translation>
    </message>
    <message>
        <source>HotKey.ModePushToTalk</source>
        <translation>Удерживать для записи</translation>
    </message>
    <message>
        <source>HotKey.Capture</source>
        <translation>Нажмите сочетание…</translation>
    </message>
    <message>
        <source>HotKey.Taken</source>
        <translation>Сочетание занято</translation>
    </message>
    <message>
        <source>Mic.ModeSystem</source>
        <translation>Системный по умолчанию</translation>
    </message>
    <message>
        <source>Mic.ModeNoBluetooth</source>
        <translation>Встроенный вместо Bluetooth</translation>
    </message>
    <message>
        <source>Mic.ModeSpecific</source>
        <translation>Выбранное устройство</translation>
    </message>
    <message>
        <source>RecognitionModel.Russian</source>
        <translation>Русский (GigaAM)</translation>
    </message>
    <message>
        <source>RecognitionModel.EnglishTurbo</source>
        <translation>Английский (Whisper Turbo)</translation>
    </message>
    <message>
        <source>RecognitionModel.EnglishMedium</source>
        <translation>Английский (Whisper Medium)</translation>
    </message>
    <message>
        <source>RecognitionModel.Installed</source>
        <translation>Установлена</translation>
    </message>
    <message>
        <source>DownloadStatus.Connecting</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>DownloadStatus.Ready</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>DownloadStatus.Failed</source>
        <translation>Ошибка загрузки</translation>
    </message>
    <message>
        <source>%1 / %2 МБ (%3%)</source>
        <translation>%1 / %2 МБ (%3%)</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Открыть аудиофайл...</source>
        <translation>Открыть аудиофайл...</translation>
    </message>
    <message>
        <source>Найти в стенограмме…</source>
        <translation>Найти в стенограмме…</translation>
    </message>
    <message>
        <source>Найти далее</source>
        <translation>Найти далее</translation>
    </message>
    <message>
        <source>Найти ранее</source>
        <translation>Найти ранее</translation>
    </message>
    <message>
        <source>Скопировать последнюю запись</source>
        <translation>Скопировать последнюю запись</translation>
    </message>
    <message>
        <source>Транскрибировать аудиофайл...</source>
        <translation>Транскрибировать аудиофайл...</translation>
    </message>
    <message>
        <source>Развернуть Бримвел</source>
        <translation>Развернуть Бримвел</translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation>Завершить</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Правка</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>УТРО</source>
        <translation>УТРО</translation>
    </message>
    <message>
        <source>ДЕНЬ</source>
        <translation>ДЕНЬ</translation>
    </message>
    <message>
        <source>ВЕЧЕР</source>
        <translation>ВЕЧЕР</translation>
    </message>
    <message>
        <source>НОЧЬ</source>
        <translation>НОЧЬ</translation>
    </message>
    <message>
        <source>ПН</source>
        <translation>ПН</translation>
    </message>
    <message>
        <source>ВТ</source>
        <translation>ВТ</translation>
    </message>
    <message>
        <source>СР</source>
        <translation>СР</translation>
    </message>
    <message>
        <source>ЧТ</source>
        <translation>ЧТ</translation>
    </message>
    <message>
        <source>ПТ</source>
        <translation>ПТ</translation>
    </message>
    <message>
        <source>СБ</source>
        <translation>СБ</translation>
    </message>
    <message>
        <source>ВС</source>
        <translation>ВС</translation>
    </message>
    <message>
        <source>НОВИЧОК</source>
        <translation>НОВИЧОК</translation>
    </message>
    <message>
        <source>ПОЛЬЗОВАТЕЛЬ</source>
        <translation>ПОЛЬЗОВАТЕЛЬ</translation>
    </message>
    <message>
        <source>ЛЮБИТЕЛЬ</source>
        <translation>ЛЮБИТЕЛЬ</translation>
    </message>
    <message>
        <source>ОПЫТНЫЙ</source>
        <translation>ОПЫТНЫЙ</translation>
    </message>
    <message>
        <source>СПЕЦИАЛИСТ</source>
        <translation>СПЕЦИАЛИСТ</translation>
    </message>
    <message>
        <source>ЭКСПЕРТ</source>
        <translation>ЭКСПЕРТ</translation>
    </message>
    <message>
        <source>ПРОФИ</source>
        <translation>ПРОФИ</translation>
    </message>
    <message>
        <source>МАСТЕР</source>
        <translation>МАСТЕР</translation>
    </message>
    <message>
        <source>ВИРТУОЗ</source>
        <translation>ВИРТУОЗ</translation>
    </message>
    <message>
        <source>ЛЕГЕНДА</source>
        <translation>ЛЕГЕНДА</translation>
    </message>
    <message>
        <source>НЕТ ДАННЫХ</source>
        <translation>НЕТ ДАННЫХ</translation>
    </message>
    <message>
        <source>Сохранить транскрипцию</source>
        <translation>Сохранить транскрипцию</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Речь не распознана</source>
        <translation>Речь не распознана</translation>
    </message>
    <message>
        <source>Не удалось извлечь аудио</source>
        <translation>Не удалось извлечь аудио</translation>
    </message>
    <message>
        <source>Ошибка чтения файла</source>
        <translation>Ошибка чтения файла</translation>
    </message>
    <message>
        <source>%.0f мин</source>
        <translation>%.0f мин</translation>
    </message>
    <message>
        <source>%.0f сек</source>
        <translation>%.0f сек</translation>
    </message>
    <message>
        <source>Fn (правый Ctrl)</source>
        <translation>Fn (правый Ctrl)</translation>
    </message>
    <message>
        <source>Сетевая ошибка</source>
        <translation>Сетевая ошибка</translation>
    </message>
    <message>
        <source>Ошибка сервера</source>
        <translation>Ошибка сервера</translation>
    </message>
    <message>
        <source>Не удалось разобрать ответ</source>
        <translation>Не удалось разобрать ответ</translation>
    </message>
    <message>
        <source>ИИ-провайдер не настроен</source>
        <translation>ИИ-провайдер не настроен</translation>
    </message>
    <message>
        <source>Некорректный baseURL</source>
        <translation>Некорректный baseURL</translation>
    </message>
    <message>
        <source>Модель вернула пустой ответ</source>
        <translation>Модель вернула пустой ответ</translation>
    </message>
    <message>
        <source>Сервер Бримвела не настроен</source>
        <translation>Сервер Бримвела не настроен</translation>
    </message>
    <message>
        <source>Превышено время ожидания ответа</source>
        <translation>Превышено время ожидания ответа</translation>
    </message>
    <message>
        <source>ответ слишком велик</source>
        <translation>ответ слишком велик</translation>
    </message>
    <message>
        <source>Хранилище паролей (Secret Service) недоступно: значение не сохранено</source>
        <translation>Хранилище паролей (Secret Service) недоступно: значение не сохранено</translation>
    </message>
    <message>
        <source>Не удалось сохранить значение в хранилище паролей</source>
        <translation>Не удалось сохранить значение в хранилище паролей</translation>
    </message>
    <message>
        <source>Хранилище паролей (Secret Service) недоступно: значение не удалено</source>
        <translation>Хранилище паролей (Secret Service) недоступно: значение не удалено</translation>
    </message>
    <message>
        <source>Не удалось удалить значение из хранилища паролей</source>
        <translation>Не удалось удалить значение из хранилища паролей</translation>
    </message>
    <message>
        <source>Ollama (локально)</source>
        <translation>Ollama (локально)</translation>
    </message>
    <message>
        <source>LM Studio / локальный сервер</source>
        <translation>LM Studio / локальный сервер</translation>
    </message>
    <message>
        <source>Бримвел+</source>
        <translation>Бримвел+</translation>
    </message>
    <message>
        <source>Облачные модели на серверах Бримвела — по подписке</source>
        <translation>Облачные модели на серверах Бримвела — по подписке</translation>
    </message>
    <message>
        <source>Базовый</source>
        <translation>Базовый</translation>
    </message>
    <message>
        <source>Некорректный адрес сервера</source>
        <translation>Некорректный адрес сервера</translation>
    </message>
    <message>
        <source>Пустой ответ сервера</source>
        <translation>Пустой ответ сервера</translation>
    </message>
    <message>
        <source>Не удалось разобрать ответ сервера</source>
        <translation>Не удалось разобрать ответ сервера</translation>
    </message>
    <message>
        <source>Токен отклонён сервером</source>
        <translation>Токен отклонён сервером</translation>
    </message>
    <message>
        <source>Заполните baseURL и модель</source>
        <translation>Заполните baseURL и модель</translation>
    </message>
    <message>
        <source>Сервер доступен через аккаунт</source>
        <translation>Сервер доступен через аккаунт</translation>
    </message>
    <message>
        <source>Подключено</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Улучшить стиль</source>
        <translation>Улучшить стиль</translation>
    </message>
    <message>
        <source>Исправить ошибки</source>
        <translation>Исправить ошибки</translation>
    </message>
    <message>
        <source>Деловой стиль</source>
        <translation>Деловой стиль</translation>
    </message>
    <message>
        <source>Переписать в пост/письмо</source>
        <translation>Переписать в пост/письмо</translation>
    </message>
    <message>
        <source>Саммари и тезисы</source>
        <translation>Саммари и тезисы</translation>
    </message>
    <message>
        <source>Задачи и действия</source>
        <translation>Задачи и действия</translation>
    </message>
    <message>
        <source>Протокол встречи</source>
        <translation>Протокол встречи</translation>
    </message>
    <message>
        <source>Придумать заголовок</source>
        <translation>Придумать заголовок</translation>
    </message>
    <message>
        <source>Перевод на английский</source>
        <translation>Перевод на английский</translation>
    </message>
    <message>
        <source>История</source>
        <translation>История</translation>
    </message>
    <message>
        <source>Борд</source>
        <translation>Борд</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Бримвел</source>
        <translation>Бримвел</translation>
    </message>
    <message>
        <source>Поиск...</source>
        <translation>Поиск...</translation>
    </message>
    <message>
        <source>Новая заметка</source>
        <translation>Новая заметка</translation>
    </message>
    <message>
        <source>История пуста</source>
        <translation>История пуста</translation>
    </message>
    <message>
        <source>Ничего не найдено</source>
        <translation>Ничего не найдено</translation>
    </message>
    <message>
        <source>Запись...</source>
        <translation>Запись...</translation>
    </message>
    <message>
        <source>Готов к работе</source>
        <translation>Готов к работе</translation>
    </message>
    <message>
        <source>Готово!</source>
        <translation>Готово!</translation>
    </message>
    <message>
        <source>Скопировать</source>
        <translation>Скопировать</translation>
    </message>
    <message>
        <source>Готово</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Редактировать</source>
        <translation>Редактировать</translation>
    </message>
    <message>
        <source>Надиктовать</source>
        <translation>Надиктовать</translation>
    </message>
    <message>
        <source>Текст сразу появится под курсором в любом приложении</source>
        <translation>Текст сразу появится под курсором в любом приложении</translation>
    </message>
    <message>
        <source>⌘ + O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Расшифровать файл</source>
        <translation>Расшифровать файл</translation>
    </message>
    <message>
        <source>Созвоны Zoom, Телемост и медиафайлы: MP3, MP4, WebM</source>
        <translation>Созвоны Zoom, Телемост и медиафайлы: MP3, MP4, WebM</translation>
    </message>
    <message>
        <source>Что ещё умеет</source>
        <translation>Что ещё умеет</translation>
    </message>
    <message>
        <source>Облачный ИИ помогает редактировать заметки. Расшифровка — всегда локально</source>
        <translation>Облачный ИИ помогает редактировать заметки. Расшифровка — всегда локально</translation>
    </message>
    <message>
        <source>Перетащите файл в окно программы — расшифровка начнётся автоматически</source>
        <translation>Перетащите файл в окно программы — расшифровка начнётся автоматически</translation>
    </message>
    <message>
        <source>Локальное приложение для надиктовки, расшифровки созвонов и работы с медиафайлами</source>
        <translation>Локальное приложение для надиктовки, расшифровки созвонов и работы с медиафайлами</translation>
    </message>
    <message>
        <source>Перетащите файл — начнётся расшифровка</source>
        <translation>Перетащите файл — начнётся расшифровка</translation>
    </message>
    <message>
        <source>MP3, MP4, WebM, MKV, WAV и другие</source>
        <translation>MP3, MP4, WebM, MKV, WAV и другие</translation>
    </message>
    <message>
        <source>Горячая клавиша: %1</source>
        <translation>Горячая клавиша: %1</translation>
    </message>
    <message>
        <source>Аудио и видео</source>
        <translation>Аудио и видео</translation>
    </message>
    <message>
        <source>Все файлы</source>
        <translation>Все файлы</translation>
    </message>
    <message>
        <source>Папка</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Диск</source>
        <translation>Диск</translation>
    </message>
    <message>
        <source>Ссылка</source>
        <translation>Ссылка</translation>
    </message>
    <message>
        <source>%1 %2 %3 %4</source>
        <translation>%1 %2 %3 %4</translation>
    </message>
    <message>
        <source>30 дней</source>
        <translation>30 дней</translation>
    </message>
    <message>
        <source>7 дней</source>
        <translation>7 дней</translation>
    </message>
    <message>
        <source>АКТИВНОСТЬ</source>
        <translation>АКТИВНОСТЬ</translation>
    </message>
    <message>
        <source>ВАШ ТЕМП</source>
        <translation>ВАШ ТЕМП</translation>
    </message>
    <message>
        <source>ВЫ ДОСТИГЛИ ВЕРШИНЫ</source>
        <translation>ВЫ ДОСТИГЛИ ВЕРШИНЫ</translation>
    </message>
    <message>
        <source>Всё время</source>
        <translation>Всё время</translation>
    </message>
    <message>
        <source>ДИАПАЗОН</source>
        <translation>ДИАПАЗОН</translation>
    </message>
    <message>
        <source>ДО</source>
        <translation>ДО</translation>
    </message>
    <message>
        <source>Доступна %1</source>
        <translation>Доступна %1</translation>
    </message>
    <message>
        <source>ЗАМЕТОК</source>
        <translation>ЗАМЕТОК</translation>
    </message>
    <message>
        <source>Заметки</source>
        <translation>Заметки</translation>
    </message>
    <message>
        <source>КОГДА ВЫ ГОВОРИТЕ</source>
        <translation>КОГДА ВЫ ГОВОРИТЕ</translation>
    </message>
    <message>
        <source>Минуты</source>
        <translation>Минуты</translation>
    </message>
    <message>
        <source>НАЧАЛО ПЕРИОДА</source>
        <translation>НАЧАЛО ПЕРИОДА</translation>
    </message>
    <message>
        <source>НЕДЕЛЬНЫЙ ТРЕНД</source>
        <translation>НЕДЕЛЬНЫЙ ТРЕНД</translation>
    </message>
    <message>
        <source>Не удалось скачать. Повторить %1</source>
        <translation>Не удалось скачать. Повторить %1</translation>
    </message>
    <message>
        <source>ОСТАЛОСЬ</source>
        <translation>ОСТАЛОСЬ</translation>
    </message>
    <message>
        <source>ПИК</source>
        <translation>ПИК</translation>
    </message>
    <message>
        <source>ПОСЛЕДНИЕ ЗАМЕТКИ</source>
        <translation>ПОСЛЕДНИЕ ЗАМЕТКИ</translation>
    </message>
    <message>
        <source>ПРОГРЕСС К УРОВНЮ</source>
        <translation>ПРОГРЕСС К УРОВНЮ</translation>
    </message>
    <message>
        <source>РАЗМЕР ЗАМЕТКИ</source>
        <translation>РАЗМЕР ЗАМЕТКИ</translation>
    </message>
    <message>
        <source>РИТМ НЕДЕЛИ</source>
        <translation>РИТМ НЕДЕЛИ</translation>
    </message>
    <message>
        <source>Речь в текст, на вашем компьютере</source>
        <translation>Речь в текст, на вашем компьютере</translation>
    </message>
    <message>
        <source>СЕЙЧАС</source>
        <translation>СЕЙЧАС</translation>
    </message>
    <message>
        <source>СИМВОЛОВ</source>
        <translation>СИМВОЛОВ</translation>
    </message>
    <message>
        <source>Символы</source>
        <translation>Символы</translation>
    </message>
    <message>
        <source>Скачивание...</source>
        <translation>Скачивание...</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>УРОВЕНЬ:</source>
        <translation>УРОВЕНЬ:</translation>
    </message>
    <message>
        <source>ЧАСОВ СОХРАНЕНО</source>
        <translation>ЧАСОВ СОХРАНЕНО</translation>
    </message>
    <message>
        <source>ЧАЩЕ</source>
        <translation>ЧАЩЕ</translation>
    </message>
    <message>
        <source>Автоматический ввод надиктованного текста и расшифровка аудиофайлов. Локальная обработка речи без передачи данных посторонним.</source>
        <translation>Автоматический ввод надиктованного текста и расшифровка аудиофайлов. Локальная обработка речи без передачи данных посторонним.</translation>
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
        <translation>Сайт</translation>
    </message>
    <message>
        <source>Поддержка</source>
        <translation>Поддержка</translation>
    </message>
    <message>
        <source>Релизы</source>
        <translation>Релизы</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Скачать</source>
        <translation>Скачать</translation>
    </message>
    <message>
        <source>%1 МБ — Apple Metal</source>
        <translation>%1 МБ — процессор</translation>
    </message>
    <message>
        <source>Логи приложения</source>
        <translation>Логи приложения</translation>
    </message>
    <message>
        <source>Пока нет записей</source>
        <translation>Пока нет записей</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>Давайте начнём</source>
        <translation>Давайте начнём</translation>
    </message>
    <message>
        <source>Разрешите доступ к микрофону для записи речи.
Остальные опции можно настроить позже.</source>
        <translation>Разрешите доступ к микрофону для записи речи.
Остальные опции можно настроить позже.</translation>
    </message>
    <message>
        <source>Разрешить</source>
        <translation>Разрешить</translation>
    </message>
    <message>
        <source>Включить</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Доступ к микрофону</source>
        <translation>Доступ к микрофону</translation>
    </message>
    <message>
        <source>Требуется</source>
        <translation>Требуется</translation>
    </message>
    <message>
        <source>Запись голоса для распознавания моделью</source>
        <translation>Запись голоса для распознавания моделью</translation>
    </message>
    <message>
        <source>Вставка под курсор</source>
        <translation>Вставка под курсор</translation>
    </message>
    <message>
        <source>Опционально</source>
        <translation>Опционально</translation>
    </message>
    <message>
        <source>Мгновенная вставка распознанного текста в активное окно</source>
        <translation>Мгновенная вставка распознанного текста в активное окно</translation>
    </message>
    <message>
        <source>Делиться аналитикой</source>
        <translation>Делиться аналитикой</translation>
    </message>
    <message>
        <source>Автоматическая отправка данных диагностики поможет совершенствовать продукт</source>
        <translation>Автоматическая отправка данных диагностики поможет совершенствовать продукт</translation>
    </message>
    <message>
        <source>Нажимая «Начать использовать», вы принимаете [Условия лицензии](%1) и [Политику конфиденциальности](%2).</source>
        <translation>Нажимая «Начать использовать», вы принимаете [Условия лицензии](%1) и [Политику конфиденциальности](%2).</translation>
    </message>
    <message>
        <source>Начать использование</source>
        <translation>Начать использование</translation>
    </message>
    <message>
        <source>Требуется доступ к микрофону</source>
        <translation>Требуется доступ к микрофону</translation>
    </message>
    <message>
        <source>Система</source>
        <translation>Система</translation>
    </message>
    <message>
        <source>Язык приложения</source>
        <translation>Язык приложения</translation>
    </message>
    <message>
        <source>Приложение перезапустится автоматически</source>
        <translation>Приложение перезапустится автоматически</translation>
    </message>
    <message>
        <source>ОСНОВНЫЕ</source>
        <translation>ОСНОВНЫЕ</translation>
    </message>
    <message>
        <source>Запуск при входе</source>
        <translation>Запуск при входе</translation>
    </message>
    <message>
        <source>Автоматически открывать в строке меню</source>
        <translation>Автоматически запускать в области уведомлений</translation>
    </message>
    <message>
        <source>Авто-вставка текста</source>
        <translation>Авто-вставка текста</translation>
    </message>
    <message>
        <source>Разрешите доступ</source>
        <translation>Разрешите доступ</translation>
    </message>
    <message>
        <source>Копировать расшифровку в буфер обмена</source>
        <translation>Копировать расшифровку в буфер обмена</translation>
    </message>
    <message>
        <source>Сразу открывать в истории</source>
        <translation>Сразу открывать в истории</translation>
    </message>
    <message>
        <source>Автоматически открывать свежую заметку по завершении расшифровки</source>
        <translation>Автоматически открывать свежую заметку по завершении расшифровки</translation>
    </message>
    <message>
        <source>Автоматическая отправка анонимных метрик производительности</source>
        <translation>Автоматическая отправка анонимных метрик производительности</translation>
    </message>
    <message>
        <source>Системные звуки</source>
        <translation>Системные звуки</translation>
    </message>
    <message>
        <source>Акустический отклик при активации, копировании и ошибках</source>
        <translation>Акустический отклик при активации, копировании и ошибках</translation>
    </message>
    <message>
        <source>Печатать расшифровку прямо в место курсора</source>
        <translation>Печатать расшифровку прямо в место курсора</translation>
    </message>
    <message>
        <source>Выдайте доступ в Универсальном доступе macOS</source>
        <translation>Нужен сеанс X11 с расширением XTEST</translation>
    </message>
    <message>
        <source>УПРАВЛЕНИЕ</source>
        <translation>УПРАВЛЕНИЕ</translation>
    </message>
    <message>
        <source>Горячая клавиша</source>
        <translation>Горячая клавиша</translation>
    </message>
    <message>
        <source>Режим диктовки</source>
        <translation>Режим диктовки</translation>
    </message>
    <message>
        <source>Отмена записи</source>
        <translation>Отмена записи</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>МИКРОФОН</source>
        <translation>МИКРОФОН</translation>
    </message>
    <message>
        <source>Микрофон записи</source>
        <translation>Микрофон записи</translation>
    </message>
    <message>
        <source>Устройство, с которого Бримвел пишет звук</source>
        <translation>Устройство, с которого Бримвел пишет звук</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>ДВИЖОК И УСКОРЕНИЕ</source>
        <translation>ДВИЖОК И УСКОРЕНИЕ</translation>
    </message>
    <message>
        <source>Языковая модель</source>
        <translation>Языковая модель</translation>
    </message>
    <message>
        <source>Аппаратное ускорение</source>
        <translation>Аппаратное ускорение</translation>
    </message>
    <message>
        <source>Apple Metal (MTL0)</source>
        <translation>Процессор (CPU)</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>О программе Brimvel</source>
        <translation>О программе Brimvel</translation>
    </message>
    <message>
        <source>Стереть историю</source>
        <translation>Стереть историю</translation>
    </message>
    <message>
        <source>Безвозвратное удаление ВСЕХ заметок на устройстве</source>
        <translation>Безвозвратное удаление ВСЕХ заметок на устройстве</translation>
    </message>
    <message>
        <source>Стереть всю историю?</source>
        <translation>Стереть всю историю?</translation>
    </message>
    <message>
        <source>Все сохраненные транскрипции будут удалены безвозвратно. Это действие нельзя отменить.</source>
        <translation>Все сохраненные транскрипции будут удалены безвозвратно. Это действие нельзя отменить.</translation>
    </message>
    <message>
        <source>Стереть</source>
        <translation>Стереть</translation>
    </message>
    <message>
        <source>Б Р И М В Е Л</source>
        <translation>Б Р И М В Е Л</translation>
    </message>
    <message>
        <source>Голосовой ввод и транскрибация на Вашем Mac</source>
        <translation>Голосовой ввод и транскрибация на Вашем компьютере</translation>
    </message>
    <message>
        <source>Поиск в стенограмме</source>
        <translation>Поиск в стенограмме</translation>
    </message>
    <message>
        <source>Предыдущее совпадение (⇧⌘G)</source>
        <translation>Предыдущее совпадение (Shift+Ctrl+G)</translation>
    </message>
    <message>
        <source>Следующее совпадение (⌘G)</source>
        <translation>Следующее совпадение (Ctrl+G)</translation>
    </message>
    <message>
        <source>Закрыть поиск (Esc)</source>
        <translation>Закрыть поиск (Ctrl+Esc)</translation>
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
        <translation>AI-действия с выделением</translation>
    </message>
    <message>
        <source>Только выделенный фрагмент</source>
        <translation>Только выделенный фрагмент</translation>
    </message>
    <message>
        <source>ВЫДЕЛЕННЫЙ ФРАГМЕНТ</source>
        <translation>ВЫДЕЛЕННЫЙ ФРАГМЕНТ</translation>
    </message>
    <message>
        <source>Взято из кэша</source>
        <translation>Взято из кэша</translation>
    </message>
    <message>
        <source>Перегенерировать</source>
        <translation>Перегенерировать</translation>
    </message>
    <message>
        <source>Генерация…</source>
        <translation>Генерация…</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Было</source>
        <translation>Было</translation>
    </message>
    <message>
        <source>Стало</source>
        <translation>Стало</translation>
    </message>
    <message>
        <source>Заменить выделение</source>
        <translation>Заменить выделение</translation>
    </message>
    <message>
        <source>Вставить ниже</source>
        <translation>Вставить ниже</translation>
    </message>
    <message>
        <source>Заменить</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>ИИ-провайдер не настроен. Добавьте ключ в Настройках → ИИ-провайдер.</source>
        <translation>ИИ-провайдер не настроен. Добавьте ключ в Настройках → ИИ-провайдер.</translation>
    </message>
    <message>
        <source>Модель вернула пустой ответ: вставлять в заметку нечего.</source>
        <translation>Модель вернула пустой ответ: вставлять в заметку нечего.</translation>
    </message>
    <message>
        <source>Текст заметки изменился: выделенного фрагмента больше нет на прежнем месте. Выделите его заново.</source>
        <translation>Текст заметки изменился: выделенного фрагмента больше нет на прежнем месте. Выделите его заново.</translation>
    </message>
    <message>
        <source>ИИ-ПРОВАЙДЕР</source>
        <translation>ИИ-ПРОВАЙДЕР</translation>
    </message>
    <message>
        <source>BYO-ключ. Транскрипция уходит напрямую в ваш OpenAI-совместимый сервис — Бримвел не выступает оператором данных.</source>
        <translation>BYO-ключ. Транскрипция уходит напрямую в ваш OpenAI-совместимый сервис — Бримвел не выступает оператором данных.</translation>
    </message>
    <message>
        <source>Авторизуйтесь на сайте, скопируйте токен авторизации и вставьте его в раздел Аккаунт ниже для активации. Запросы отправляются через наш сервер.</source>
        <translation>Авторизуйтесь на сайте, скопируйте токен авторизации и вставьте его в раздел Аккаунт ниже для активации. Запросы отправляются через наш сервер.</translation>
    </message>
    <message>
        <source>Модель выбирается на сайте — по подписке.</source>
        <translation>Модель выбирается на сайте — по подписке.</translation>
    </message>
    <message>
        <source>API-ключ</source>
        <translation>API-ключ</translation>
    </message>
    <message>
        <source>Модель</source>
        <translation>Модель</translation>
    </message>
    <message>
        <source>Обновить список моделей</source>
        <translation>Обновить список моделей</translation>
    </message>
    <message>
        <source>Нет скачанных моделей — запустите Ollama и нажмите ↻</source>
        <translation>Нет скачанных моделей — запустите Ollama и нажмите ↻</translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <source>Облако</source>
        <translation>Облако</translation>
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
        <translation>АККАУНТ</translation>
    </message>
    <message>
        <source>Отключить</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Войти на сайте</source>
        <translation>Войти на сайте</translation>
    </message>
    <message>
        <source>Подключить</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>Подключите аккаунт, чтобы использовать облачный ИИ «Бримвел+» без собственного API-ключа.</source>
        <translation>Подключите аккаунт, чтобы использовать облачный ИИ «Бримвел+» без собственного API-ключа.</translation>
    </message>
    <message>
        <source>Токен не принят</source>
        <translation>Токен не принят</translation>
    </message>
    <message>
        <source>Не подключён</source>
        <translation>Не подключён</translation>
    </message>
    <message>
        <source>Проверка токена…</source>
        <translation>Проверка токена…</translation>
    </message>
    <message>
        <source>До</source>
        <translation>До</translation>
    </message>
    <message>
        <source>Подписка активна</source>
        <translation>Подписка активна</translation>
    </message>
    <message>
        <source>Войдите на сайте и вставьте токен приложения</source>
        <translation>Войдите на сайте и вставьте токен приложения</translation>
    </message>
    <message>
        <source>Вход в аккаунт недоступен в этой сборке</source>
        <translation>Вход в аккаунт недоступен в этой сборке</translation>
    </message>
    <message>
        <source>Промпты</source>
        <translation>Промпты</translation>
    </message>
    <message>
        <source>Новый промпт</source>
        <translation>Новый промпт</translation>
    </message>
    <message>
        <source>Этот промпт нельзя удалить</source>
        <translation>Этот промпт нельзя удалить</translation>
    </message>
    <message>
        <source>Редактировать промпт</source>
        <translation>Редактировать промпт</translation>
    </message>
    <message>
        <source>Заголовок</source>
        <translation>Заголовок</translation>
    </message>
    <message>
        <source>Например: Краткий пересказ</source>
        <translation>Например: Краткий пересказ</translation>
    </message>
    <message>
        <source>Иконка</source>
        <translation>Иконка</translation>
    </message>
    <message>
        <source>Инструкция</source>
        <translation>Инструкция</translation>
    </message>
    <message>
        <source>Опишите задачу: что ИИ должен сделать с расшифрованным текстом.</source>
        <translation>Опишите задачу: что ИИ должен сделать с расшифрованным текстом.</translation>
    </message>
    <message>
        <source>Сбросить</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>зн</source>
        <translation>зн</translation>
    </message>
    <message>
        <source>мин чтения</source>
        <translation>мин чтения</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>⌘F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Поиск по стенограмме (⌘F)</source>
        <translation>Поиск по стенограмме (Ctrl+F)</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Слушать голос</source>
        <translation>Слушать голос</translation>
    </message>
    <message>
        <source>ИИ</source>
        <translation>ИИ</translation>
    </message>
    <message>
        <source>Экспорт</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Удалить запись?</source>
        <translation>Удалить запись?</translation>
    </message>
    <message>
        <source>Это действие нельзя отменить.</source>
        <translation>Это действие нельзя отменить.</translation>
    </message>
    <message>
        <source>Начните вводить текст…</source>
        <translation>Начните вводить текст…</translation>
    </message>
    <message>
        <source>Заметка удалена: ответ некуда вставить. Скопируйте его или сохраните новой заметкой.</source>
        <translation>Заметка удалена: ответ некуда вставить. Скопируйте его или сохраните новой заметкой.</translation>
    </message>
    <message>
        <source>Не аудио и не видео</source>
        <translation>Не аудио и не видео</translation>
    </message>
    <message>
        <source>Нет микрофона</source>
        <translation>Нет микрофона</translation>
    </message>
    <message>
        <source>Микрофон не включился</source>
        <translation>Микрофон не включился</translation>
    </message>
    <message>
        <source>Микрофон отключён</source>
        <translation>Микрофон отключён</translation>
    </message>
    <message>
        <source>Не найден %1</source>
        <translation>Не найден %1</translation>
    </message>
    <message>
        <source>Модель не выбрана</source>
        <translation>Модель не выбрана</translation>
    </message>
    <message>
        <source>Нет модели %1</source>
        <translation>Нет модели %1</translation>
    </message>
    <message>
        <source>Модель не скачана</source>
        <translation>Модель не скачана</translation>
    </message>
    <message>
        <source>Сбой распознавания</source>
        <translation>Сбой распознавания</translation>
    </message>
    <message>
        <source>МОЩНОСТЬ ИИ</source>
        <translation>МОЩНОСТЬ ИИ</translation>
    </message>
    <message>
        <source>ВСЕГО ЗАМЕТОК</source>
        <translation>ВСЕГО ЗАМЕТОК</translation>
    </message>
    <message>
        <source>НАГОВОРИЛИ (МИН)</source>
        <translation>НАГОВОРИЛИ (МИН)</translation>
    </message>
    <message>
        <source>СТРАНИЦ А4</source>
        <translation>СТРАНИЦ А4</translation>
    </message>
    <message>
        <source>WPM (ТЕМП)</source>
        <translation>WPM (ТЕМП)</translation>
    </message>
    <message>
        <source>ПИК АКТИВНОСТИ</source>
        <translation>ПИК АКТИВНОСТИ</translation>
    </message>
    <message>
        <source>Текст (.txt)</source>
        <translation>Текст (.txt)</translation>
    </message>
    <message>
        <source>Субтитры (.srt)</source>
        <translation>Субтитры (.srt)</translation>
    </message>
    <message>
        <source>Субтитры (.vtt)</source>
        <translation>Субтитры (.vtt)</translation>
    </message>
    <message>
        <source>Новый промпт…</source>
        <translation>Новый промпт…</translation>
    </message>
    <message>
        <source>Управлять промптами…</source>
        <translation>Управлять промптами…</translation>
    </message>
    <message>
        <source>Не удалось открыть файл журнала</source>
        <translation>Не удалось открыть файл журнала</translation>
    </message>
    <message>
        <source>Лицензия</source>
        <translation>Лицензия</translation>
    </message>
</context>
</TS>
