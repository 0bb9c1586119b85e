<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="ru_RU">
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>О программе</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть аудиофайл...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Найти в стенограмме…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Найти далее</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Найти ранее</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скопировать последнюю запись</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Транскрибировать аудиофайл...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Развернуть Бримвел</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Правка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>УТРО</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ДЕНЬ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ВЕЧЕР</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>НОЧЬ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПН</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ВТ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>СР</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЧТ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПТ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>СБ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ВС</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>НОВИЧОК</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПОЛЬЗОВАТЕЛЬ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЛЮБИТЕЛЬ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ОПЫТНЫЙ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>СПЕЦИАЛИСТ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЭКСПЕРТ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПРОФИ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>МАСТЕР</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ВИРТУОЗ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЛЕГЕНДА</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>НЕТ ДАННЫХ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить транскрипцию</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Речь не распознана</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось извлечь аудио</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка чтения файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%.0f мин</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%.0f сек</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fn (правый Ctrl)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сетевая ошибка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка сервера</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось разобрать ответ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ИИ-провайдер не настроен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Некорректный baseURL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Модель вернула пустой ответ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сервер Бримвела не настроен</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышено время ожидания ответа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ответ слишком велик</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Хранилище паролей (Secret Service) недоступно: значение не сохранено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось сохранить значение в хранилище паролей</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Хранилище паролей (Secret Service) недоступно: значение не удалено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось удалить значение из хранилища паролей</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ollama (локально)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LM Studio / локальный сервер</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Бримвел+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Облачные модели на серверах Бримвела — по подписке</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Базовый</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Некорректный адрес сервера</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пустой ответ сервера</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось разобрать ответ сервера</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Токен отклонён сервером</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заполните baseURL и модель</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сервер доступен через аккаунт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подключено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Улучшить стиль</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Исправить ошибки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Деловой стиль</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Переписать в пост/письмо</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Саммари и тезисы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Задачи и действия</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Протокол встречи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Придумать заголовок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Перевод на английский</source>
        <translation type="unfinished"></translation>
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
        <translation>Ctrl + O</translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Аудио и видео</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Все файлы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Папка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Диск</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ссылка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 %3 %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 дней</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7 дней</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>АКТИВНОСТЬ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ВАШ ТЕМП</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ВЫ ДОСТИГЛИ ВЕРШИНЫ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Всё время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ДИАПАЗОН</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ДО</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Доступна %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЗАМЕТОК</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заметки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>КОГДА ВЫ ГОВОРИТЕ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Минуты</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>НАЧАЛО ПЕРИОДА</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>НЕДЕЛЬНЫЙ ТРЕНД</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось скачать. Повторить %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ОСТАЛОСЬ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПИК</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПОСЛЕДНИЕ ЗАМЕТКИ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПРОГРЕСС К УРОВНЮ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>РАЗМЕР ЗАМЕТКИ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>РИТМ НЕДЕЛИ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Речь в текст, на вашем компьютере</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>СЕЙЧАС</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>СИМВОЛОВ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Символы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скачивание...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>УРОВЕНЬ:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЧАСОВ СОХРАНЕНО</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЧАЩЕ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Автоматический ввод надиктованного текста и расшифровка аудиофайлов. Локальная обработка речи без передачи данных посторонним.</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поддержка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Релизы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скачать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 МБ — Apple Metal</source>
        <translation>%1 МБ — процессор</translation>
    </message>
    <message>
        <source>Логи приложения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пока нет записей</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Давайте начнём</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Разрешите доступ к микрофону для записи речи.
Остальные опции можно настроить позже.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Разрешить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Включить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Доступ к микрофону</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Требуется</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Запись голоса для распознавания моделью</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вставка под курсор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Опционально</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Мгновенная вставка распознанного текста в активное окно</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Делиться аналитикой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Автоматическая отправка данных диагностики поможет совершенствовать продукт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нажимая «Начать использовать», вы принимаете [Условия лицензии](%1) и [Политику конфиденциальности](%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Начать использование</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Требуется доступ к микрофону</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Система</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Язык приложения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Приложение перезапустится автоматически</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ОСНОВНЫЕ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Запуск при входе</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Автоматически открывать в строке меню</source>
        <translation>Автоматически запускать в области уведомлений</translation>
    </message>
    <message>
        <source>Авто-вставка текста</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Разрешите доступ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Копировать расшифровку в буфер обмена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сразу открывать в истории</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Автоматически открывать свежую заметку по завершении расшифровки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Автоматическая отправка анонимных метрик производительности</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Системные звуки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Акустический отклик при активации, копировании и ошибках</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Печатать расшифровку прямо в место курсора</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выдайте доступ в Универсальном доступе macOS</source>
        <translation>Нужен сеанс X11 с расширением XTEST</translation>
    </message>
    <message>
        <source>УПРАВЛЕНИЕ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Горячая клавиша</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Режим диктовки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отмена записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>МИКРОФОН</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Микрофон записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Устройство, с которого Бримвел пишет звук</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ДВИЖОК И УСКОРЕНИЕ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Языковая модель</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Аппаратное ускорение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apple Metal (MTL0)</source>
        <translation>Процессор (CPU)</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>О программе Brimvel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стереть историю</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Безвозвратное удаление ВСЕХ заметок на устройстве</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стереть всю историю?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Все сохраненные транскрипции будут удалены безвозвратно. Это действие нельзя отменить.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стереть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Б Р И М В Е Л</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Только выделенный фрагмент</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ВЫДЕЛЕННЫЙ ФРАГМЕНТ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Взято из кэша</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Перегенерировать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Генерация…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Было</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заменить выделение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вставить ниже</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заменить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ИИ-провайдер не настроен. Добавьте ключ в Настройках → ИИ-провайдер.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Модель вернула пустой ответ: вставлять в заметку нечего.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Текст заметки изменился: выделенного фрагмента больше нет на прежнем месте. Выделите его заново.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ИИ-ПРОВАЙДЕР</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BYO-ключ. Транскрипция уходит напрямую в ваш OpenAI-совместимый сервис — Бримвел не выступает оператором данных.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Авторизуйтесь на сайте, скопируйте токен авторизации и вставьте его в раздел Аккаунт ниже для активации. Запросы отправляются через наш сервер.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Модель выбирается на сайте — по подписке.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>API-ключ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Модель</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обновить список моделей</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет скачанных моделей — запустите Ollama и нажмите ↻</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Облако</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenAI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Groq</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DeepSeek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>АККАУНТ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отключить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Войти на сайте</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подключить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подключите аккаунт, чтобы использовать облачный ИИ «Бримвел+» без собственного API-ключа.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Токен не принят</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не подключён</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Проверка токена…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>До</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подписка активна</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Войдите на сайте и вставьте токен приложения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вход в аккаунт недоступен в этой сборке</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Промпты</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Новый промпт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Этот промпт нельзя удалить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Редактировать промпт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заголовок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Например: Краткий пересказ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Иконка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Инструкция</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Опишите задачу: что ИИ должен сделать с расшифрованным текстом.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сбросить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>зн</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>мин чтения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Слушать голос</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ИИ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Экспорт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Удалить запись?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Это действие нельзя отменить.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Начните вводить текст…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заметка удалена: ответ некуда вставить. Скопируйте его или сохраните новой заметкой.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не аудио и не видео</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет микрофона</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Микрофон не включился</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Микрофон отключён</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не найден %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Модель не выбрана</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет модели %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Модель не скачана</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сбой распознавания</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>МОЩНОСТЬ ИИ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ВСЕГО ЗАМЕТОК</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>НАГОВОРИЛИ (МИН)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>СТРАНИЦ А4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WPM (ТЕМП)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ПИК АКТИВНОСТИ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Лицензия</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
