<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AFileSelect</name>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Sel.</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>dE[eV]</source>
        <translation>dE[eV]</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
</context>
<context>
    <name>ARefFile</name>
    <message>
        <source>Ref 1</source>
        <translation type="vanished">標準1</translation>
    </message>
</context>
<context>
    <name>Body</name>
    <message>
        <source>MainWindow</source>
        <translation>メインウィンドウ</translation>
    </message>
</context>
<context>
    <name>FourPs</name>
    <message>
        <source>Target</source>
        <translation type="vanished">未知試料</translation>
    </message>
    <message>
        <source>Valence</source>
        <translation type="vanished">価数</translation>
    </message>
    <message>
        <source>Non Equiv. Meth.</source>
        <translation type="vanished">非等吸収点法</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation type="vanished">∑Δμt</translation>
    </message>
    <message>
        <source>Result Map</source>
        <translation type="vanished">解析結果マップ</translation>
    </message>
    <message>
        <source>Data Map</source>
        <translation type="vanished">入力データマップ</translation>
    </message>
</context>
</TS>
