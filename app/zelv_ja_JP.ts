<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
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
    <name>DispABase</name>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source> x:</source>
        <translation> x:</translation>
    </message>
    <message>
        <source>x-title</source>
        <translation>x軸タイトル</translation>
    </message>
    <message>
        <source>y:</source>
        <translation>y:</translation>
    </message>
    <message>
        <source>y-title</source>
        <translation>y軸タイトル</translation>
    </message>
    <message>
        <source>P/D</source>
        <translation>P/D</translation>
    </message>
</context>
<context>
    <name>DispArea</name>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
</context>
<context>
    <name>DispMBase</name>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>  x:</source>
        <translation>  x:</translation>
    </message>
    <message>
        <source>  y:</source>
        <translation>  y:</translation>
    </message>
    <message>
        <source>  Val:</source>
        <translation>  値:</translation>
    </message>
    <message>
        <source>P/D</source>
        <translation>P/D</translation>
    </message>
</context>
<context>
    <name>Displays</name>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Ref1</source>
        <translation>標準1</translation>
    </message>
    <message>
        <source>Ref2</source>
        <translation>標準2</translation>
    </message>
    <message>
        <source>Ref3</source>
        <translation>標準3</translation>
    </message>
    <message>
        <source>Ref4</source>
        <translation>標準4</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>未知試料</translation>
    </message>
    <message>
        <source>Muts</source>
        <translation>μt一覧</translation>
    </message>
    <message>
        <source>LCF vs MPS</source>
        <translation>LCF 対 MPS</translation>
    </message>
    <message>
        <source>Histgram of a</source>
        <translation>aのヒストグラム</translation>
    </message>
    <message>
        <source>Histgram of dMut</source>
        <translation>dMutのヒストグラム</translation>
    </message>
    <message>
        <source>dMut/v or a</source>
        <translation>dMut/v または a</translation>
    </message>
    <message>
        <source>M2/M3</source>
        <translation>M2/M3</translation>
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
<context>
    <name>PopBase</name>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
</context>
<context>
    <name>cBar</name>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
</context>
</TS>
