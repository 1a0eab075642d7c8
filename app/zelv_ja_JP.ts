<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>A2DData</name>
    <message>
        <source>%1: not enough memory for %2 x %3</source>
        <translation>%1: %2 x %3 のためのメモリが足りません</translation>
    </message>
    <message>
        <source>%1: a 2dData file behind a byte order mark</source>
        <translation>%1: バイトオーダーマークの後ろにある 2dData ファイルです</translation>
    </message>
    <message>
        <source>%1: not a text map or 2dData file</source>
        <translation>%1: テキストマップでも 2dData ファイルでもありません</translation>
    </message>
    <message>
        <source>%1: no X-NUM/Y-NUM</source>
        <translation>%1: X-NUM/Y-NUM がありません</translation>
    </message>
    <message>
        <source>%1: %2 pixel lines for the %3 x %4 pixels its coordinates span</source>
        <translation>%1: 座標が示す %3 x %4 画素に対して画素の行が %2 行しかありません</translation>
    </message>
    <message>
        <source>%1: %2 pixel lines for the %3 x %4 pixels its header declares</source>
        <translation>%1: ヘッダーが示す %3 x %4 画素に対して画素の行が %2 行しかありません</translation>
    </message>
    <message>
        <source>%1: ENERGY %2 is no X-ray energy and is not used</source>
        <translation>%1: ENERGY %2 は X 線のエネルギーではないため使いません</translation>
    </message>
    <message>
        <source>energies of %1 read as keV</source>
        <translation>%1 のエネルギーを keV として読みました</translation>
    </message>
    <message>
        <source>%1: a 2dData map of no pixels (%2 x %3)</source>
        <translation>%1: 画素のない 2dData マップです (%2 x %3)</translation>
    </message>
</context>
<context>
    <name>AEPoint</name>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>No. </source>
        <translation>番号 </translation>
    </message>
    <message>
        <source>  Energy(eV)</source>
        <translation>  エネルギー(eV)</translation>
    </message>
    <message>
        <source>  mut(Ref 1)</source>
        <translation>  μt(標準1)</translation>
    </message>
    <message>
        <source>  mut(Ref 2)</source>
        <translation>  μt(標準2)</translation>
    </message>
    <message>
        <source>mut(Ref 3)</source>
        <translation>μt(標準3)</translation>
    </message>
    <message>
        <source>mut(Ref 4)</source>
        <translation>μt(標準4)</translation>
    </message>
    <message>
        <source>  mut(Target)</source>
        <translation>  μt(未知試料)</translation>
    </message>
    <message>
        <source>   2D </source>
        <translation>   2次元 </translation>
    </message>
    <message>
        <source>Shift of the map to the right, in pixels, for &quot;Aligned&quot;</source>
        <translation>「位置合わせ済み」で使う、マップの右向きのシフト(画素)</translation>
    </message>
    <message>
        <source>Shift of the map upward, in pixels, for &quot;Aligned&quot;</source>
        <translation>「位置合わせ済み」で使う、マップの上向きのシフト(画素)</translation>
    </message>
</context>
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
    <name>AMutE</name>
    <message>
        <source>%1: not a text file</source>
        <translation>%1: テキストファイルではありません</translation>
    </message>
    <message>
        <source>%1: no I0 channel (mode 1) in its Mode line</source>
        <translation>%1: Mode 行に I0 チャンネル (モード 1) がありません</translation>
    </message>
    <message>
        <source>%1: no Offset line before the data of a 9809 file</source>
        <translation>%1: 9809 ファイルのデータの前に Offset 行がありません</translation>
    </message>
    <message>
        <source>%1: not a spectrum: %2 points with a finite energy and absorbance, at least %3 needed</source>
        <translation>%1: スペクトルではありません: 有限のエネルギーと吸光度を持つ点が %2 点しかありません (%3 点以上必要です)</translation>
    </message>
    <message>
        <source>%1: %2 points without a finite energy and absorbance left out</source>
        <translation>%1: 有限のエネルギーと吸光度を持たない %2 点を除きました</translation>
    </message>
    <message>
        <source>energies of %1 read as keV</source>
        <translation>%1 のエネルギーを keV として読みました</translation>
    </message>
    <message>
        <source>%1: energies from %2 to %3 eV; X-ray energies lie from %4 to %5 eV</source>
        <translation>%1: エネルギーが %2 ～ %3 eV です。X 線のエネルギーは %4 ～ %5 eV の範囲にあります</translation>
    </message>
</context>
<context>
    <name>ARefFile</name>
    <message>
        <source>Ref 1</source>
        <translation>標準1</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>使用</translation>
    </message>
    <message>
        <source>Valence</source>
        <translation>価数</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>比率</translation>
    </message>
    <message>
        <source>dMut</source>
        <translation>Δμt</translation>
    </message>
</context>
<context>
    <name>AXafsFileSelect</name>
    <message>
        <source>Eng.[eV]</source>
        <translation>エネルギー[eV]</translation>
    </message>
    <message>
        <source>Edge Jump : %1</source>
        <translation>吸収端ジャンプ : %1</translation>
    </message>
    <message>
        <source>XAFS spectra</source>
        <translation>XAFSスペクトル</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>すべてのファイル</translation>
    </message>
    <message>
        <source>μt</source>
        <translation>μt</translation>
    </message>
</context>
<context>
    <name>AlignDialog</name>
    <message>
        <source>Align the maps</source>
        <translation>マップの位置合わせ</translation>
    </message>
    <message>
        <source>Reference point</source>
        <translation>基準点</translation>
    </message>
    <message>
        <source>Hann window against the maps&apos; edges</source>
        <translation>マップの端の影響を抑えるハン窓</translation>
    </message>
    <message>
        <source>Point %1: %2 eV</source>
        <translation>エネルギー点 %1: %2 eV</translation>
    </message>
    <message>
        <source>The maps of the used points are registered to the map of the reference point (phase correlation, translations only), pairwise through their neighbours in energy or each directly. Their shifts appear in the columns dx and dy, doubtful ones marked; &quot;Aligned&quot; calculates on the maps moved by them.</source>
        <translation>使用するエネルギー点のマップを基準点のマップに位置合わせします(位相相関法、平行移動のみ)。エネルギーの隣り合う点どうしを組にして求めるか、各点を直接基準点に合わせます。求めたシフトは dx と dy の欄に表示され、疑わしいものには印が付きます。「位置合わせ済み」でシフトしたマップから計算します。</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>方法</translation>
    </message>
    <message>
        <source>Pairwise: each map against its neighbours in energy</source>
        <translation>組ごと: 各マップをエネルギーの隣り合うマップに合わせる</translation>
    </message>
    <message>
        <source>Reference: each map against the reference point</source>
        <translation>基準点: 各マップを基準点のマップに合わせる</translation>
    </message>
</context>
<context>
    <name>AlignProgress</name>
    <message>
        <source>Registering the maps…</source>
        <translation>マップを位置合わせしています…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Align the maps</source>
        <translation>マップの位置合わせ</translation>
    </message>
</context>
<context>
    <name>AnalysisSession</name>
    <message>
        <source>%1 is no zela analysis.</source>
        <translation>%1 は zela の解析ファイルではありません。</translation>
    </message>
    <message>
        <source>%1 is an analysis of format %2, newer than this zela reads (%3); it needs a newer zela.</source>
        <translation>%1 は形式 %2 の解析で、この zela が読める形式 (%3) より新しいものです。新しい zela が必要です。</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 を書き込めませんでした: %2</translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>%1 を読み込めませんでした: %2</translation>
    </message>
</context>
<context>
    <name>Body</name>
    <message>
        <source>MainWindow</source>
        <translation>メインウィンドウ</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Reset to defaults</source>
        <translation>既定値に戻す</translation>
    </message>
    <message>
        <source>Energies, edge, valences, method, files and folders as on a first start</source>
        <translation>エネルギー、吸収端、価数、解析法、ファイル、フォルダを初回起動時の状態に戻します</translation>
    </message>
    <message>
        <source>Threads…</source>
        <translation>スレッド数…</translation>
    </message>
    <message>
        <source>How many threads the calculations use; the results do not depend on it</source>
        <translation>計算に使うスレッドの数 (結果はこれによって変わりません)</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>スレッド数</translation>
    </message>
    <message>
        <source>Threads for the calculations (0: one per core):</source>
        <translation>計算に使うスレッドの数 (0: コアごとに 1 つ):</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Recent analyses</source>
        <translation>最近の解析</translation>
    </message>
    <message>
        <source>New analysis</source>
        <translation>新しい解析</translation>
    </message>
    <message>
        <source>Every input as on a first start, in no file</source>
        <translation>すべての入力を初回起動時の状態に戻します（ファイルなし）</translation>
    </message>
    <message>
        <source>Open analysis…</source>
        <translation>解析を開く…</translation>
    </message>
    <message>
        <source>Takes over an analysis saved as a .zela file</source>
        <translation>.zela ファイルに保存した解析を読み込みます</translation>
    </message>
    <message>
        <source>Save analysis</source>
        <translation>解析を保存</translation>
    </message>
    <message>
        <source>Saves the analysis in its .zela file; zela-batch --session runs it</source>
        <translation>解析を .zela ファイルに保存します。zela-batch --session で実行できます</translation>
    </message>
    <message>
        <source>Save analysis as…</source>
        <translation>名前を付けて解析を保存…</translation>
    </message>
    <message>
        <source>Saves the analysis in a new .zela file</source>
        <translation>解析を新しい .zela ファイルに保存します</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>zela analyses (*.zela)</source>
        <translation>zela 解析ファイル (*.zela)</translation>
    </message>
    <message>
        <source>Open analysis</source>
        <translation>解析を開く</translation>
    </message>
    <message>
        <source>Save analysis as</source>
        <translation>名前を付けて解析を保存</translation>
    </message>
    <message>
        <source>These files of %1 are not there; their rows stay empty:
%2</source>
        <translation>%1 の次のファイルが見つかりません。その行は空のままです:
%2</translation>
    </message>
    <message>
        <source>None yet</source>
        <translation>まだありません</translation>
    </message>
    <message>
        <source>Analysis file</source>
        <translation>解析ファイル</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Using zela…</source>
        <translation>zela の使い方(&amp;U)…</translation>
    </message>
    <message>
        <source>The steps of an analysis in short</source>
        <translation>解析の手順の要約</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>&amp;About zela</source>
        <translation>zela について(&amp;A)</translation>
    </message>
    <message>
        <source>What zela is and which Qt it runs on</source>
        <translation>zela の説明と動作している Qt の版</translation>
    </message>
    <message>
        <source>Put every setting back as on a first start and unload all files?</source>
        <translation>すべての設定を初回起動時の状態に戻し、読み込んだファイルをすべて外しますか?</translation>
    </message>
    <message>
        <source>About zela</source>
        <translation>zela について</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;zela&lt;/b&gt; computes, pixel by pixel, the valence and the amount of an element from X-ray absorption maps at energies across its edge and reference spectra of known valence.&lt;/p&gt;&lt;p&gt;zela-batch runs the same analysis without a window.&lt;/p&gt;&lt;p&gt;Qt %1&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;zela&lt;/b&gt; は、吸収端をまたぐ複数のエネルギーの X 線吸収マップと価数既知の標準スペクトルから、元素の価数と量を画素ごとに求めます。&lt;/p&gt;&lt;p&gt;zela-batch は同じ解析をウィンドウなしで行います。&lt;/p&gt;&lt;p&gt;Qt %1&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>ColorTableChoice</name>
    <message>
        <source>Black–red–yellow–white</source>
        <translation>黒–赤–黄–白</translation>
    </message>
    <message>
        <source>Black–green–cyan–white</source>
        <translation>黒–緑–シアン–白</translation>
    </message>
    <message>
        <source>Black–blue–magenta–white</source>
        <translation>黒–青–マゼンタ–白</translation>
    </message>
    <message>
        <source>Red–green–blue</source>
        <translation>赤–緑–青</translation>
    </message>
    <message>
        <source>Red–blue–green</source>
        <translation>赤–青–緑</translation>
    </message>
    <message>
        <source>Green–red–blue</source>
        <translation>緑–赤–青</translation>
    </message>
    <message>
        <source>Green–blue–red</source>
        <translation>緑–青–赤</translation>
    </message>
    <message>
        <source>Blue–red–green</source>
        <translation>青–赤–緑</translation>
    </message>
    <message>
        <source>Blue–green–red</source>
        <translation>青–緑–赤</translation>
    </message>
    <message>
        <source>Red–cyan</source>
        <translation>赤–シアン</translation>
    </message>
    <message>
        <source>Green–magenta</source>
        <translation>緑–マゼンタ</translation>
    </message>
    <message>
        <source>Blue–yellow</source>
        <translation>青–黄</translation>
    </message>
    <message>
        <source>Viridis</source>
        <translation>Viridis</translation>
    </message>
    <message>
        <source>Magma</source>
        <translation>Magma</translation>
    </message>
    <message>
        <source>Grey</source>
        <translation>グレー</translation>
    </message>
    <message>
        <source>Blue–white–red</source>
        <translation>青–白–赤</translation>
    </message>
    <message>
        <source>Colour table of this map</source>
        <translation>このマップのカラーテーブル</translation>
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
    <message>
        <source>zela – %1</source>
        <translation>zela – %1</translation>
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
    <message>
        <source>zela – %1</source>
        <translation>zela – %1</translation>
    </message>
    <message>
        <source>The map as shown, with its colour bar, as a PNG picture</source>
        <translation>表示中のマップをカラーバー付きの PNG 画像に保存します</translation>
    </message>
    <message>
        <source>Save image…</source>
        <translation>画像を保存…</translation>
    </message>
    <message>
        <source>PNG picture (*.png)</source>
        <translation>PNG 画像 (*.png)</translation>
    </message>
    <message>
        <source>%1: x %2, y %3: %4</source>
        <translation>%1: x %2、y %3: %4</translation>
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
        <source>zela – Graphs</source>
        <translation>zela – グラフ</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>領域</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>ヒストグラム</translation>
    </message>
    <message>
        <source>M2/M3</source>
        <translation>M2/M3</translation>
    </message>
    <message>
        <source>LCF vs multi points</source>
        <translation>LCF 対 多点法</translation>
    </message>
    <message>
        <source>Histogram of a</source>
        <translation>aのヒストグラム</translation>
    </message>
    <message>
        <source>Histogram of Δμt</source>
        <translation>Δμtのヒストグラム</translation>
    </message>
    <message>
        <source>Amount (Δμt) vs valence or a</source>
        <translation>量 (Δμt) 対 価数または a</translation>
    </message>
</context>
<context>
    <name>EnergyList</name>
    <message>
        <source>The energy list %1 can&apos;t be opened.</source>
        <translation>エネルギー一覧 %1 を開けません。</translation>
    </message>
    <message>
        <source>Line %1 of %2 is not a number.</source>
        <translation>%2 の %1 行目が数値ではありません。</translation>
    </message>
    <message>
        <source>The energy list %1 holds no energies.</source>
        <translation>エネルギー一覧 %1 にエネルギーがありません。</translation>
    </message>
    <message>
        <source>The file name %1 holds no energy (a number followed by eV, e.g. 7112.5eV).</source>
        <translation>ファイル名 %1 にエネルギー(数値の後に eV、例 7112.5eV)がありません。</translation>
    </message>
    <message>
        <source>Energy %1 of %2 is %3; energies must be positive numbers.</source>
        <translation>%2 の %1 番目のエネルギーが %3 です。エネルギーは正の数値でなければなりません。</translation>
    </message>
    <message>
        <source>energies of %1 read as keV</source>
        <translation>%1 のエネルギーを keV として読みました</translation>
    </message>
    <message>
        <source>The stack holds no energies.</source>
        <translation>スタックにエネルギーがありません。</translation>
    </message>
    <message>
        <source>No energy of the stack is near %1 eV: the nearest is %2 eV, farther than half the step of the stack&apos;s energies there.</source>
        <translation>%1 eV に近いスタックのエネルギーがありません。最も近い %2 eV は、そこでのスタックのエネルギー間隔の半分より離れています。</translation>
    </message>
    <message>
        <source>%1 eV and %2 eV both pick the stack&apos;s %3 eV.</source>
        <translation>%1 eV と %2 eV がどちらもスタックの %3 eV を選びます。</translation>
    </message>
    <message>
        <source>Energy %1 of %2 is %3 eV; X-ray absorption energies lie from %4 eV to %5 keV.</source>
        <translation>%2 のエネルギー %1 は %3 eV です。X 線吸収のエネルギーは %4 eV から %5 keV の間です。</translation>
    </message>
    <message>
        <source>All %1 energies of %2 are %3 eV; a stack needs its energies.</source>
        <translation>%2 のエネルギー %1 個はすべて %3 eV です。スタックには異なるエネルギーが必要です。</translation>
    </message>
    <message>
        <source>The energy on %1 is %2, in %3 among energies in %4: give the list in one unit.</source>
        <translation>%1 のエネルギー %2 は %3 で、ほかは %4 です。リストの単位を一つにそろえてください。</translation>
    </message>
    <message>
        <source>The energies on %1 and %2 are both %3.</source>
        <translation>%1 と %2 のエネルギーはどちらも %3 です。</translation>
    </message>
    <message>
        <source>place %1 of %2</source>
        <translation>%2 の %1 番目</translation>
    </message>
    <message>
        <source>line %1 of %2</source>
        <translation>%2 の %1 行目</translation>
    </message>
</context>
<context>
    <name>FourPs</name>
    <message>
        <source>Target</source>
        <translation>未知試料</translation>
    </message>
    <message>
        <source>Valence</source>
        <translation>価数</translation>
    </message>
    <message>
        <source>Non Equiv. Meth.</source>
        <translation>非等吸収点法</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>∑Δμt</translation>
    </message>
    <message>
        <source>Result Map</source>
        <translation>解析結果マップ</translation>
    </message>
    <message>
        <source>Data Map</source>
        <translation>入力データマップ</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>XAFS spectra</source>
        <translation>XAFSスペクトル</translation>
    </message>
    <message>
        <source>Amount dMut</source>
        <translation>∑Δμt</translation>
    </message>
    <message>
        <source>Disp. Only</source>
        <translation>表示のみ</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>When drawing all mut</source>
        <translation>全μt表示時</translation>
    </message>
    <message>
        <source>No normalize</source>
        <translation>規格化なし</translation>
    </message>
    <message>
        <source>Sub pre Vic.</source>
        <translation>吸収端前Vic.を差引</translation>
    </message>
    <message>
        <source>Normalized by edge jump</source>
        <translation>吸収端ジャンプで規格化</translation>
    </message>
    <message>
        <source>Normalized by 2 Vics </source>
        <translation>2本のVic.で規格化 </translation>
    </message>
    <message>
        <source>Full Range</source>
        <translation>全範囲</translation>
    </message>
    <message>
        <source>Data Processing</source>
        <translation>データ処理</translation>
    </message>
    <message>
        <source>with Grid</source>
        <translation>グリッド表示</translation>
    </message>
    <message>
        <source>Show Data Map</source>
        <translation>入力データマップ表示</translation>
    </message>
    <message>
        <source>Show Res. Map</source>
        <translation>解析結果マップ表示</translation>
    </message>
    <message>
        <source>Show Graphs</source>
        <translation>グラフ表示</translation>
    </message>
    <message>
        <source>Params for Vic. Lines</source>
        <translation>Vic.線のパラメータ</translation>
    </message>
    <message>
        <source>Edge[eV]</source>
        <translation>吸収端[eV]</translation>
    </message>
    <message>
        <source>Pre Edge End [eV]</source>
        <translation>吸収端前の終点 [eV]</translation>
    </message>
    <message>
        <source>Post Edge Start [eV]</source>
        <translation>吸収端後の始点 [eV]</translation>
    </message>
    <message>
        <source>Exec. and Results</source>
        <translation>実行と結果</translation>
    </message>
    <message>
        <source>LCF</source>
        <translation>LCF</translation>
    </message>
    <message>
        <source>Calc.</source>
        <translation>計算</translation>
    </message>
    <message>
        <source>multi points</source>
        <translation>多点法</translation>
    </message>
    <message>
        <source>More Conds</source>
        <translation>詳細条件</translation>
    </message>
    <message>
        <source>Refs/Target XAFS Spectra</source>
        <translation>標準/未知試料のXAFSスペクトル</translation>
    </message>
    <message>
        <source>Refs: Sub.</source>
        <translation>標準: 差引</translation>
    </message>
    <message>
        <source>Pre E. Line</source>
        <translation>吸収端前の線</translation>
    </message>
    <message>
        <source>Post E. Line</source>
        <translation>吸収端後の線</translation>
    </message>
    <message>
        <source>Target: Sub.</source>
        <translation>未知試料: 差引</translation>
    </message>
    <message>
        <source>4 Points Meth.</source>
        <translation>4点法</translation>
    </message>
    <message>
        <source>Calc. Type for t, mu0, and k: </source>
        <translation>t, μ0, k の計算方法: </translation>
    </message>
    <message>
        <source>Exact 4 points</source>
        <translation>厳密な4点</translation>
    </message>
    <message>
        <source>Least Square</source>
        <translation>最小二乗</translation>
    </message>
    <message>
        <source>  Non Equiv. Meth.</source>
        <translation>  非等吸収点法</translation>
    </message>
    <message>
        <source>B.G.Line Type: </source>
        <translation>バックグラウンド線の種類: </translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>直線</translation>
    </message>
    <message>
        <source>Vic.</source>
        <translation>Vic.</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>書き出し</translation>
    </message>
    <message>
        <source>Map Select</source>
        <translation>マップ選択</translation>
    </message>
    <message>
        <source>Ratio 1</source>
        <translation>比率1</translation>
    </message>
    <message>
        <source>Ratio2</source>
        <translation>比率2</translation>
    </message>
    <message>
        <source>Ratio 3</source>
        <translation>比率3</translation>
    </message>
    <message>
        <source>Ratio 4</source>
        <translation>比率4</translation>
    </message>
    <message>
        <source>dMut 1</source>
        <translation>Δμt1</translation>
    </message>
    <message>
        <source>dMut 2</source>
        <translation>Δμt2</translation>
    </message>
    <message>
        <source>dMut 3</source>
        <translation>Δμt3</translation>
    </message>
    <message>
        <source>dMut 4</source>
        <translation>Δμt4</translation>
    </message>
    <message>
        <source>mu0</source>
        <translation>μ0</translation>
    </message>
    <message>
        <source>C1</source>
        <translation>C1</translation>
    </message>
    <message>
        <source>C2</source>
        <translation>C2</translation>
    </message>
    <message>
        <source>Disp Select : </source>
        <translation>表示選択 : </translation>
    </message>
    <message>
        <source>Ratio 2</source>
        <translation>比率2</translation>
    </message>
    <message>
        <source>mut0</source>
        <translation>μt0</translation>
    </message>
    <message>
        <source>Record Select :</source>
        <translation>記録選択 :</translation>
    </message>
    <message>
        <source>From</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>To</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Boxes</source>
        <translation>区間数</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>dMut</source>
        <translation>Δμt</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>使用</translation>
    </message>
    <message>
        <source>F.P.</source>
        <translation>フィット点</translation>
    </message>
    <message>
        <source>Eng.</source>
        <translation>エネルギー</translation>
    </message>
    <message>
        <source>[eV]</source>
        <translation>[eV]</translation>
    </message>
    <message>
        <source>Ref.1</source>
        <translation>標準1</translation>
    </message>
    <message>
        <source>Ref.2</source>
        <translation>標準2</translation>
    </message>
    <message>
        <source>Ref.3</source>
        <translation>標準3</translation>
    </message>
    <message>
        <source>Ref.4</source>
        <translation>標準4</translation>
    </message>
    <message>
        <source>Select 2D Map Data</source>
        <translation>2次元マップデータの選択</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>マップ</translation>
    </message>
    <message>
        <source>Ref %1</source>
        <translation>標準%1</translation>
    </message>
    <message>
        <source>Eng.[eV]</source>
        <translation>エネルギー[eV]</translation>
    </message>
    <message>
        <source>MPs</source>
        <translation>多点法</translation>
    </message>
    <message>
        <source>Num.</source>
        <translation>個数</translation>
    </message>
    <message>
        <source>Thick.</source>
        <translation>厚さ</translation>
    </message>
    <message>
        <source>3ps: a = %1, Valence = %2</source>
        <translation>3ps: a = %1, 価数 = %2</translation>
    </message>
    <message>
        <source>4ps2: a = %1, Valence = %2, t/ts = %3</source>
        <translation>4ps2: a = %1, 価数 = %2, t/ts = %3</translation>
    </message>
    <message>
        <source>, Valence = %1, t = %2</source>
        <translation>, 価数 = %1, t = %2</translation>
    </message>
    <message>
        <source>Result of NEQ :: </source>
        <translation>非等吸収点法の結果 :: </translation>
    </message>
    <message>
        <source>Energy Range is not selected; select it with the LCF boxes of the energy-point table.</source>
        <translation>エネルギー範囲が選択されていません。エネルギー点表のLCFチェックボックスで選択してください。</translation>
    </message>
    <message>
        <source>Number of Valid Reference files is %1, which is less than 2</source>
        <translation>有効な標準ファイルの数が %1 で、2 未満です</translation>
    </message>
    <message>
        <source>, Valence = %1, Base = %2</source>
        <translation>, 価数 = %1, ベース = %2</translation>
    </message>
    <message>
        <source>Result of LCF :: </source>
        <translation>LCFの結果 :: </translation>
    </message>
    <message>
        <source>V Point is not selected.</source>
        <translation>V点が選択されていません。</translation>
    </message>
    <message>
        <source>Number of valid Ref Files is %1, which is less than 2.</source>
        <translation>有効な標準ファイルの数が %1 で、2 未満です。</translation>
    </message>
    <message>
        <source>The 1st Ref File is not valid.</source>
        <translation>1番目の標準ファイルが無効です。</translation>
    </message>
    <message>
        <source>The 2nd Ref File is not valid.</source>
        <translation>2番目の標準ファイルが無効です。</translation>
    </message>
    <message>
        <source>Target File1 is not valid.</source>
        <translation>未知試料ファイルが無効です。</translation>
    </message>
    <message>
        <source>Number of selected data sets %1 is not %2.</source>
        <translation>選択したデータセットの数 %1 が %2 ではありません。</translation>
    </message>
    <message>
        <source>V Point is not selected</source>
        <translation>V点が選択されていません</translation>
    </message>
    <message>
        <source>Ref File %1 is not valid.</source>
        <translation>標準ファイル %1 が無効です。</translation>
    </message>
    <message>
        <source>Number of selected data sets %1 is less than %2.</source>
        <translation>選択したデータセットの数 %1 が %2 未満です。</translation>
    </message>
    <message>
        <source>Can&apos;t open the file [%1]</source>
        <translation>ファイル [%1] を開けません</translation>
    </message>
    <message>
        <source>Number of selected data sets other than V Points %1 is less than %2.</source>
        <translation>V点以外の選択したデータセットの数 %1 が %2 未満です。</translation>
    </message>
    <message>
        <source>Map size %1 x %2 is too large.</source>
        <translation>マップの大きさ %1 x %2 が大きすぎます。</translation>
    </message>
    <message>
        <source>%1 pixels without a result</source>
        <translation>結果の得られないピクセルが %1 個あります</translation>
    </message>
    <message>
        <source>Ref %1: edge jump %2 at edge %3 eV; check Edge[eV]</source>
        <translation>標準%1: 吸収端 %3 eV での吸収端ジャンプが %2 です。Edge[eV] を確認してください</translation>
    </message>
    <message>
        <source>Point %1 is used but has no map.</source>
        <translation>エネルギー点 %1 は使用されていますが、マップがありません。</translation>
    </message>
    <message>
        <source>Points %1 are used but have no map.</source>
        <translation>エネルギー点 %1 は使用されていますが、マップがありません。</translation>
    </message>
    <message>
        <source>Map of point %1 is %2 x %3, point %4 is %5 x %6.</source>
        <translation>エネルギー点 %1 のマップは %2 x %3、エネルギー点 %4 のマップは %5 x %6 です。</translation>
    </message>
    <message>
        <source>background and references cannot be told apart over these energies</source>
        <translation>これらのエネルギーではバックグラウンドと標準を区別できません</translation>
    </message>
    <message>
        <source>zela – Result Map</source>
        <translation>zela – 解析結果マップ</translation>
    </message>
    <message>
        <source>zela – Data Map</source>
        <translation>zela – 入力データマップ</translation>
    </message>
    <message>
        <source>%1 of the last session is not there any more; not loaded.</source>
        <translation>前回のセッションの %1 が見つからないため、読み込みませんでした。</translation>
    </message>
    <message>
        <source>not enough memory for %1 x %2</source>
        <translation>%1 x %2 のためのメモリが足りません</translation>
    </message>
    <message>
        <source>The area of the original maps that every aligned map covers</source>
        <translation>位置合わせしたすべてのマップが覆う、元のマップ上の領域</translation>
    </message>
    <message>
        <source>Registers the maps of the used points to one another and shows their shifts</source>
        <translation>使用するエネルギー点のマップを互いに位置合わせし、シフトを表示します</translation>
    </message>
    <message>
        <source>Align…</source>
        <translation>位置合わせ…</translation>
    </message>
    <message>
        <source>Calculate on the maps moved by their shifts, cropped to the area all of them cover</source>
        <translation>シフトで移動し、すべてが覆う領域に切り詰めたマップから計算します</translation>
    </message>
    <message>
        <source>Aligned</source>
        <translation>位置合わせ済み</translation>
    </message>
    <message>
        <source>dx</source>
        <translation>dx</translation>
    </message>
    <message>
        <source>[px]</source>
        <translation>[画素]</translation>
    </message>
    <message>
        <source>dy</source>
        <translation>dy</translation>
    </message>
    <message>
        <source>Align… needs at least two used points with a map.</source>
        <translation>位置合わせには、マップのある使用中のエネルギー点が 2 つ以上必要です。</translation>
    </message>
    <message>
        <source>Point %1</source>
        <translation>エネルギー点 %1</translation>
    </message>
    <message>
        <source>The reference point %1 is not a used point with a map.</source>
        <translation>基準点 %1 は、マップのある使用中のエネルギー点ではありません。</translation>
    </message>
    <message>
        <source>Point %1 has no shift: Align… finds one, or type it in.</source>
        <translation>エネルギー点 %1 にシフトがありません。「位置合わせ…」で求めるか、入力してください。</translation>
    </message>
    <message>
        <source>Point %1: the shift %2, %3 is not a number.</source>
        <translation>エネルギー点 %1: シフト %2, %3 が数値ではありません。</translation>
    </message>
    <message>
        <source>%1 x %2 from column %3, row %4</source>
        <translation>%1 x %2 (列 %3、行 %4 から)</translation>
    </message>
    <message>
        <source>Energy points from an image stack (multi-page TIFF, one TIFF per energy, or HDF5); a stack file may also be dropped onto the table</source>
        <translation>画像スタック(マルチページ TIFF、エネルギーごとの TIFF、HDF5)からエネルギー点を取り込みます。スタックのファイルを表にドロップしても取り込めます</translation>
    </message>
    <message>
        <source>Import stack…</source>
        <translation>スタック取り込み…</translation>
    </message>
    <message>
        <source>The recorded maps as 32-bit float TIFF files or in one HDF5 file</source>
        <translation>記録するマップを 32 ビット浮動小数点の TIFF ファイル、または 1 つの HDF5 ファイルに書き出します</translation>
    </message>
    <message>
        <source>Export maps…</source>
        <translation>マップ書き出し…</translation>
    </message>
    <message>
        <source>transmission</source>
        <translation>透過率</translation>
    </message>
    <message>
        <source>absorbance</source>
        <translation>吸光度</translation>
    </message>
    <message>
        <source>zela – Import stack</source>
        <translation>zela – スタック取り込み</translation>
    </message>
    <message>
        <source>Image stacks (*.tif *.tiff *.h5 *.hdf5 *.hdf *.nxs)</source>
        <translation>画像スタック (*.tif *.tiff *.h5 *.hdf5 *.hdf *.nxs)</translation>
    </message>
    <message>
        <source>All (* *.*)</source>
        <translation>すべて (* *.*)</translation>
    </message>
    <message>
        <source>zela – Export maps</source>
        <translation>zela – マップ書き出し</translation>
    </message>
    <message>
        <source>32-bit float TIFF, one file per map (*.tif)</source>
        <translation>32 ビット浮動小数点 TIFF、マップごとに 1 ファイル (*.tif)</translation>
    </message>
    <message>
        <source>HDF5, all maps in one file (*.h5)</source>
        <translation>HDF5、すべてのマップを 1 ファイルに (*.h5)</translation>
    </message>
    <message>
        <source>%1 and %2 more: %3 images of %4 x %5 pixels, read as %6.</source>
        <translation>%1 ほか %2 ファイル: %4 x %5 ピクセルの画像 %3 枚を%6として読みます。</translation>
    </message>
    <message>
        <source>%1: %2 images of %3 x %4 pixels, read as %5.</source>
        <translation>%1: %3 x %4 ピクセルの画像 %2 枚を%5として読みます。</translation>
    </message>
    <message>
        <source>%1 has changed since it was opened; import it again.</source>
        <translation>%1 は開いた後に変更されました。もう一度取り込んでください。</translation>
    </message>
    <message>
        <source>%1, image %2</source>
        <translation>%1 の画像 %2</translation>
    </message>
    <message>
        <source>%1 images of %2 taken into the energy points 1 to %1.</source>
        <translation>%2 の画像 %1 枚をエネルギー点 1 ～ %1 に取り込みました。</translation>
    </message>
    <message>
        <source>There is no result map to export.</source>
        <translation>書き出す解析結果マップがありません。</translation>
    </message>
    <message>
        <source>None of the recorded maps is one the method gives; nothing was exported.</source>
        <translation>記録するマップはどれもこの方法では求まりません。何も書き出していません。</translation>
    </message>
    <message>
        <source>%1 maps written to %2.</source>
        <translation>%2 にマップ %1 枚を書き出しました。</translation>
    </message>
    <message>
        <source>Maps written: %1.</source>
        <translation>書き出したマップ: %1。</translation>
    </message>
    <message>
        <source>There is no result map to save.</source>
        <translation>保存する解析結果マップがありません。</translation>
    </message>
    <message>
        <source>There is no data map to save.</source>
        <translation>保存する入力データマップがありません。</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>入力データ</translation>
    </message>
    <message>
        <source>The map is saved as %1.</source>
        <translation>マップを %1 に保存しました。</translation>
    </message>
    <message>
        <source>intensities over the flat</source>
        <translation>フラット画像に対する強度</translation>
    </message>
    <message>
        <source>Fit quality :</source>
        <translation>フィットの質 :</translation>
    </message>
    <message>
        <source>Root mean square of the fit residuals over the used energy points</source>
        <translation>使用するエネルギー点でのフィット残差の二乗平均平方根</translation>
    </message>
    <message>
        <source>Residual</source>
        <translation>残差</translation>
    </message>
    <message>
        <source>Σ(y − ŷ)² / Σ y² over the used energy points</source>
        <translation>使用するエネルギー点での Σ(y − ŷ)² / Σ y²</translation>
    </message>
    <message>
        <source>R-factor</source>
        <translation>R因子</translation>
    </message>
    <message>
        <source>Standard error of the valence from the fit&apos;s covariance</source>
        <translation>フィットの共分散から求めた価数の標準誤差</translation>
    </message>
    <message>
        <source>Valence-sigma</source>
        <translation>価数σ</translation>
    </message>
    <message>
        <source>Energy where the absorbance, scaled between its lowest and highest used point, first crosses one half</source>
        <translation>使用する点の最小値と最大値の間で規格化した吸光度が最初に 1/2 を横切るエネルギー</translation>
    </message>
    <message>
        <source>E50</source>
        <translation>E50</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>記録</translation>
    </message>
    <message>
        <source>Hist.</source>
        <translation>ヒストグラム</translation>
    </message>
    <message>
        <source>Leave out the pixels below the amount or above the R-factor: they have no value in any map and no histogram counts them</source>
        <translation>量が下限より小さいピクセルと R因子が上限より大きいピクセルを除外します。除外したピクセルはどのマップでも値を持たず、ヒストグラムにも数えません</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>マスク</translation>
    </message>
    <message>
        <source>amount below</source>
        <translation>量の下限</translation>
    </message>
    <message>
        <source>Pixels whose amount (Total-dMut, t/ts) is below this are masked; empty: no limit</source>
        <translation>量 (Total-dMut, t/ts) がこの値より小さいピクセルを除外します。空欄: 制限なし</translation>
    </message>
    <message>
        <source>R-factor above</source>
        <translation>R因子の上限</translation>
    </message>
    <message>
        <source>Pixels whose R-factor is above this are masked; empty: no limit</source>
        <translation>R因子がこの値より大きいピクセルを除外します。空欄: 制限なし</translation>
    </message>
    <message>
        <source>Save spectrum…</source>
        <translation>スペクトルを保存…</translation>
    </message>
    <message>
        <source>Writes the region&apos;s mean absorbance and the fit at the used energy points as a CSV file</source>
        <translation>使用するエネルギー点での領域の平均吸光度とフィットを CSV ファイルに書き出します</translation>
    </message>
    <message>
        <source>zela – Save spectrum</source>
        <translation>zela – スペクトルの保存</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV ファイル (*.csv)</translation>
    </message>
    <message>
        <source>There is no region spectrum to save.</source>
        <translation>保存する領域のスペクトルがありません。</translation>
    </message>
    <message>
        <source>The spectrum is saved as %1.</source>
        <translation>スペクトルを %1 に保存しました。</translation>
    </message>
    <message>
        <source>%1 pixels masked</source>
        <translation>マスクしたピクセルが %1 個あります</translation>
    </message>
    <message>
        <source>Region (%1, %2)–(%3, %4): %5 pixels, valence %6 ± %7, amount %8 ± %9</source>
        <translation>領域 (%1, %2)–(%3, %4): %5 ピクセル, 価数 %6 ± %7, 量 %8 ± %9</translation>
    </message>
    <message>
        <source>Pixel (%1, %2): masked</source>
        <translation>ピクセル (%1, %2): マスク済み</translation>
    </message>
    <message>
        <source>Pixel (%1, %2): valence %3, amount %4</source>
        <translation>ピクセル (%1, %2): 価数 %3, 量 %4</translation>
    </message>
    <message>
        <source>Region (%1, %2)–(%3, %4): every pixel masked</source>
        <translation>領域 (%1, %2)–(%3, %4): 全ピクセルがマスク済み</translation>
    </message>
    <message>
        <source>Histogram of %1</source>
        <translation>%1のヒストグラム</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>ヒストグラム</translation>
    </message>
    <message>
        <source>Image %1 (%2 eV) of %3 holds no measurement; leave it out of the list.</source>
        <translation>%3 の画像 %1 (%2 eV) には測定値がありません。リストから外してください。</translation>
    </message>
    <message>
        <source>Ref %1: no edge jump: no points above the post-edge start %2 eV (edge + post start)</source>
        <translation>標準%1: エッジジャンプがありません。ポストエッジ開始 %2 eV (エッジ + ポスト開始) より上に点がありません</translation>
    </message>
    <message>
        <source>Ref %1: no edge jump: no points below the pre-edge end %2 eV (edge + pre end)</source>
        <translation>標準%1: エッジジャンプがありません。プリエッジ終了 %2 eV (エッジ + プリ終了) より下に点がありません</translation>
    </message>
    <message>
        <source>Histograms</source>
        <translation>ヒストグラム</translation>
    </message>
    <message>
        <source>Messages of the program, newest last; errors in red. Right-click to copy or clear</source>
        <translation>プログラムのメッセージ（新しいものが最後、エラーは赤）。右クリックでコピーまたは消去</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>point</source>
        <translation>点</translation>
    </message>
    <message>
        <source>μt</source>
        <translation>μt</translation>
    </message>
    <message>
        <source>Replace it and its histogram files?</source>
        <translation>このファイルとヒストグラムのファイルを置き換えますか?</translation>
    </message>
    <message>
        <source>%1 is kept; nothing was written.</source>
        <translation>%1 はそのままです。何も書き込んでいません。</translation>
    </message>
    <message numerus="yes">
        <source>Written: %1 (%2 × %3 pixels, %n map(s)) and the histograms %4.</source>
        <translation>
            <numerusform>書き込みました: %1（%2 × %3 画素、マップ %n 枚）とヒストグラム %4。</numerusform>
        </translation>
    </message>
    <message>
        <source>Fit one energy shift of the references on the mean normalised spectrum of the map (or of the region) and put it into their dE fields</source>
        <translation>マップ (または領域) の平均規格化スペクトルで標準試料のエネルギーシフトを1つフィットし、各標準試料の dE 欄に入れる</translation>
    </message>
    <message>
        <source>Fit shift</source>
        <translation>シフトをフィット</translation>
    </message>
    <message>
        <source>Linear combination fitting of each pixel&apos;s normalised spectrum by the normalised references</source>
        <translation>各ピクセルの規格化スペクトルを規格化した標準試料の線形結合でフィット</translation>
    </message>
    <message>
        <source>LCF map</source>
        <translation>LCFマップ</translation>
    </message>
    <message>
        <source>Bounds of the LCF map&apos;s fractions</source>
        <translation>LCFマップの分率の制約</translation>
    </message>
    <message>
        <source>Fit a constant besides the references in the LCF map</source>
        <translation>LCFマップで標準試料に加えて定数もフィット</translation>
    </message>
    <message>
        <source>+ const.</source>
        <translation>+ 定数</translation>
    </message>
    <message>
        <source>Spectra :</source>
        <translation>スペクトル :</translation>
    </message>
    <message>
        <source>Edge jump of the pixel&apos;s spectrum: post-edge minus pre-edge curve at the edge</source>
        <translation>ピクセルのスペクトルのエッジジャンプ: エッジでのポストエッジ曲線とプレエッジ曲線の差</translation>
    </message>
    <message>
        <source>Jump</source>
        <translation>ジャンプ</translation>
    </message>
    <message>
        <source>Energy of the largest slope of the normalised spectrum</source>
        <translation>規格化スペクトルの傾きが最大となるエネルギー</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>エッジ</translation>
    </message>
    <message>
        <source>Energy of the highest normalised absorbance (white line)</source>
        <translation>規格化吸光度が最大となるエネルギー (ホワイトライン)</translation>
    </message>
    <message>
        <source>WL</source>
        <translation>WL</translation>
    </message>
    <message>
        <source>Standard error of the white line&apos;s energy</source>
        <translation>ホワイトラインのエネルギーの標準誤差</translation>
    </message>
    <message>
        <source>WL σ</source>
        <translation>WL σ</translation>
    </message>
    <message>
        <source>The energy shift was not fitted: %1</source>
        <translation>エネルギーシフトをフィットできませんでした: %1</translation>
    </message>
    <message>
        <source>Energy shift: %1 ± %2 eV (references to the maps, mean of %3 pixels)</source>
        <translation>エネルギーシフト: %1 ± %2 eV (マップに対する標準試料、%3 ピクセルの平均)</translation>
    </message>
    <message>
        <source>The pixels cannot be normalised: fewer than 3 used points below the pre-edge end or above the post-edge start.</source>
        <translation>ピクセルを規格化できません: プレエッジ終点より下、またはポストエッジ始点より上の使用点が3点未満です。</translation>
    </message>
    <message>
        <source>The references cannot be told apart over the %1 used points of the fit range.</source>
        <translation>フィット範囲の使用点 %1 点では標準試料を区別できません。</translation>
    </message>
    <message>
        <source>the mean spectrum cannot be normalised or fitted</source>
        <translation>平均スペクトルを規格化またはフィットできません</translation>
    </message>
    <message>
        <source>no pixel has a finite spectrum</source>
        <translation>有限なスペクトルを持つピクセルがありません</translation>
    </message>
    <message>
        <source>the references cannot be told apart over the fit range</source>
        <translation>フィット範囲では標準試料を区別できません</translation>
    </message>
</context>
<context>
    <name>FrameCheck</name>
    <message>
        <source>every pixel is 0</source>
        <translation>すべての画素が 0 です</translation>
    </message>
    <message>
        <source>every pixel is %1 (constant)</source>
        <translation>すべての画素が %1 です (一定値)</translation>
    </message>
    <message>
        <source>%1 NaN values</source>
        <translation>NaN が %1 個</translation>
    </message>
    <message>
        <source>%1 infinite values</source>
        <translation>無限大が %1 個</translation>
    </message>
    <message>
        <source>frame %1 (%2 eV): %3 saturated pixels (%4) without a result</source>
        <translation>フレーム %1 (%2 eV): 飽和した画素 %3 個 (%4) は結果なし</translation>
    </message>
</context>
<context>
    <name>Hdf5Frames</name>
    <message>
        <source>%1 has no dataset %2.</source>
        <translation>%1 にデータセット %2 がありません。</translation>
    </message>
    <message>
        <source>Dataset %1 of %2 has rank %3; a stack needs rank 3 (energy, row, column).</source>
        <translation>%2 のデータセット %1 の次元数は %3 です。スタックには次元数 3(エネルギー、行、列)が必要です。</translation>
    </message>
    <message>
        <source>Dataset %1 of %2 has rank %3; a flat or dark needs rank 2 (one image) or 3 (images, row, column).</source>
        <translation>%2 のデータセット %1 の次元数は %3 です。フラットやダークには次元数 2(1枚の画像)か 3(画像、行、列)が必要です。</translation>
    </message>
    <message>
        <source>Dataset %1 of %2 holds no numbers that can be read.</source>
        <translation>%2 のデータセット %1 に読める数値がありません。</translation>
    </message>
    <message>
        <source>Dataset %1 of %2 holds no images.</source>
        <translation>%2 のデータセット %1 に画像がありません。</translation>
    </message>
    <message>
        <source>Dataset %1 of %2 holds images of %3 x %4 pixels, more than the %5 pixels a map may have.</source>
        <translation>%2 のデータセット %1 の画像は %3 x %4 ピクセルで、マップの上限 %5 ピクセルを超えています。</translation>
    </message>
    <message>
        <source>Dataset %1 of %2 holds more images than can be read.</source>
        <translation>%2 のデータセット %1 の画像が多すぎて読めません。</translation>
    </message>
    <message>
        <source>%1 is truncated or damaged (dataset %2).</source>
        <translation>%1 は途中で切れているか壊れています(データセット %2)。</translation>
    </message>
    <message>
        <source>Dataset %1 of %2 is a link to another file; only the file&apos;s own datasets are read.</source>
        <translation>%2 のデータセット %1 は別のファイルへのリンクです。ファイル自身のデータセットだけを読みます。</translation>
    </message>
    <message>
        <source>Dataset %1 of %2 is compressed with the HDF5 filter %3 (%4), which is not installed.</source>
        <translation>%2 のデータセット %1 は HDF5 フィルター %3 (%4) で圧縮されていますが、このフィルターはインストールされていません。</translation>
    </message>
    <message>
        <source>Dataset %1 of %2 is stored in compressed chunks of %3 MB, more than the %4 MB it can be read through; store it in smaller chunks.</source>
        <translation>%2 のデータセット %1 は %3 MB の圧縮チャンクで保存されており、読み込みに使える %4 MB を超えています。小さいチャンクで保存し直してください。</translation>
    </message>
</context>
<context>
    <name>Hdf5MapWriter</name>
    <message>
        <source>%1 can&apos;t be written.</source>
        <translation>%1 を書き込めません。</translation>
    </message>
</context>
<context>
    <name>Hdf5Sandbox</name>
    <message>
        <source>%1: the HDF5 library could not read it (%2).</source>
        <translation>%1: HDF5 ライブラリが読めませんでした(%2)。</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>%1 秒以内に応答がありません</translation>
    </message>
    <message>
        <source>it stopped on signal %1, %2</source>
        <translation>シグナル %1(%2)で停止しました</translation>
    </message>
    <message>
        <source>it ended with status %1</source>
        <translation>終了コード %1 で終了しました</translation>
    </message>
    <message>
        <source>it gave no answer</source>
        <translation>応答がありませんでした</translation>
    </message>
</context>
<context>
    <name>Hdf5StackFile</name>
    <message>
        <source>%1 is truncated or damaged.</source>
        <translation>%1 は途中で切れているか壊れています。</translation>
    </message>
    <message>
        <source>%1 holds no stack in a known layout (Data Exchange, /img_xanes, NeXus NXdata); give the path of its stack dataset.</source>
        <translation>%1 には既知の形式(Data Exchange、/img_xanes、NeXus NXdata)のスタックがありません。スタックのデータセットのパスを指定してください。</translation>
    </message>
    <message>
        <source>%1 has no dataset %2.</source>
        <translation>%1 にデータセット %2 がありません。</translation>
    </message>
    <message>
        <source>Dataset %1 of %2 has rank %3; energies need rank 1.</source>
        <translation>%2 のデータセット %1 の次元数は %3 です。エネルギーには次元数 1 が必要です。</translation>
    </message>
    <message>
        <source>Dataset %1 of %2 holds no numbers that can be read.</source>
        <translation>%2 のデータセット %1 に読める数値がありません。</translation>
    </message>
    <message>
        <source>%1 is truncated or damaged (dataset %2).</source>
        <translation>%1 は途中で切れているか壊れています(データセット %2)。</translation>
    </message>
    <message>
        <source>The stack %1 has %2 images, but %3 gives %4 energies.</source>
        <translation>スタック %1 の画像は %2 枚ですが、%3 のエネルギーは %4 個です。</translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <source>zela – Help</source>
        <translation>zela – ヘルプ</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Using zela&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;&lt;b&gt;References.&lt;/b&gt; Choose the spectra of known valence in the rows Ref 1 to Ref 4 (&quot;Sel.&quot;, a dropped file, or a path typed into the field and Return), tick &quot;Use&quot; and enter each &quot;Valence&quot;.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Target.&lt;/b&gt; Choose the spectrum of the sample to analyse.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Edge.&lt;/b&gt; The edge energy is found from the first reference; drag the marker lines in the graphs or type &quot;Edge[eV]&quot;.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Maps.&lt;/b&gt; Choose a map for each energy point (or &quot;Import stack…&quot;), tick the points to use and choose the method: four points or non-equivalent.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Calculate.&lt;/b&gt; The results are calculated whenever an input changes; &quot;Show Res. Map&quot; shows the chosen map, &quot;Show Graphs&quot; the spectra and histograms.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Look closer.&lt;/b&gt; Click a cell of a map for its spectrum and fit in the Region graph; Control and drag for a region.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Write.&lt;/b&gt; &quot;Write&quot; saves the recorded maps and their histograms; an existing file is replaced only when you say Yes.&lt;/li&gt;&lt;/ol&gt;&lt;p&gt;Wheel: zoom; Shift and drag: pan; double click: the whole data again. The message log below the panel says what happened, errors in red.&lt;/p&gt;&lt;p&gt;zela-batch runs the same analysis without a window; see README.md.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;zela の使い方 (Using zela)&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;&lt;b&gt;標準 (References).&lt;/b&gt; Ref 1〜Ref 4 の行で価数既知のスペクトルを選び（「選択」、ファイルのドロップ、または欄にパスを入力して Return）、「使用」に印を付け、それぞれの「価数」を入力します。&lt;/li&gt;&lt;li&gt;&lt;b&gt;試料.&lt;/b&gt; 解析する試料のスペクトルを選びます。&lt;/li&gt;&lt;li&gt;&lt;b&gt;吸収端.&lt;/b&gt; 吸収端のエネルギーは最初の標準から求まります。グラフのマーカー線をドラッグするか「吸収端[eV]」に入力します。&lt;/li&gt;&lt;li&gt;&lt;b&gt;マップ.&lt;/b&gt; 各エネルギー点にマップを選び（または「スタック取り込み…」）、使う点に印を付け、解析法（4点法または非等価法）を選びます。&lt;/li&gt;&lt;li&gt;&lt;b&gt;計算.&lt;/b&gt; 入力が変わるたびに結果が計算されます。「解析結果マップ表示」で選んだマップを、「グラフ表示」でスペクトルとヒストグラムを表示します。&lt;/li&gt;&lt;li&gt;&lt;b&gt;詳しく見る.&lt;/b&gt; マップのセルをクリックすると、そのスペクトルとフィットが「領域」グラフに出ます。Control を押してドラッグすると領域を選べます。&lt;/li&gt;&lt;li&gt;&lt;b&gt;書き出し (Write).&lt;/b&gt; 「書き出し」で記録するマップとヒストグラムを保存します。既存のファイルは「はい」と答えたときだけ置き換えます。&lt;/li&gt;&lt;/ol&gt;&lt;p&gt;ホイール: 拡大縮小、Shift とドラッグ: 移動、ダブルクリック: データ全体に戻す。パネルの下のメッセージログに経過が表示され、エラーは赤で示されます。&lt;/p&gt;&lt;p&gt;zela-batch は同じ解析をウィンドウなしで行います。README.md を参照してください。&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>InputFile</name>
    <message>
        <source>%1: can&apos;t be read</source>
        <translation>%1: 読み込めません</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: ファイルがありません</translation>
    </message>
    <message>
        <source>%1: not a file</source>
        <translation>%1: ファイルではありません</translation>
    </message>
</context>
<context>
    <name>LogBox</name>
    <message>
        <source>Clear log</source>
        <translation>ログを消去</translation>
    </message>
</context>
<context>
    <name>MapAlignment</name>
    <message>
        <source>%1: the map is %2 x %3 pixels, %4 is %5 x %6; the maps to align must have one size.</source>
        <translation>%1: マップは %2 x %3 画素、%4 は %5 x %6 画素です。位置合わせするマップはすべて同じ大きさでなければなりません。</translation>
    </message>
    <message>
        <source>%1: the map has no pixels.</source>
        <translation>%1: マップに画素がありません。</translation>
    </message>
    <message>
        <source>%1: the map has no pixel with a number; nothing to register.</source>
        <translation>%1: マップに数値の画素がなく、位置合わせできません。</translation>
    </message>
    <message>
        <source>%1: the map is flat; it has no structure to register.</source>
        <translation>%1: マップは一様で、位置合わせの手がかりになる構造がありません。</translation>
    </message>
    <message>
        <source>%1: the shift is not a number.</source>
        <translation>%1: シフトが数値ではありません。</translation>
    </message>
    <message>
        <source>Aligned maps: %1 x %2 pixels from column %3, row %4 of the %5 x %6 maps.</source>
        <translation>位置合わせしたマップ: %5 x %6 画素のマップの列 %3、行 %4 から %1 x %2 画素。</translation>
    </message>
    <message>
        <source>Shift at %1 eV: dx = %2, dy = %3 px (reference)</source>
        <translation>%1 eV のシフト: dx = %2, dy = %3 画素(基準)</translation>
    </message>
    <message>
        <source>Shift at %1 eV: dx = %2, dy = %3 px</source>
        <translation>%1 eV のシフト: dx = %2, dy = %3 画素</translation>
    </message>
    <message>
        <source>Shift at %1 eV: dx = %2, dy = %3 px, correlation peak %4</source>
        <translation>%1 eV のシフト: dx = %2, dy = %3 画素、相関ピーク %4</translation>
    </message>
    <message>
        <source>Shift at %1 eV: dx = %2, dy = %3 px, interpolated (correlation peak only %4)</source>
        <translation>%1 eV のシフト: dx = %2, dy = %3 画素、補間値(相関ピークは %4 のみ)</translation>
    </message>
    <message>
        <source>Shift at %1 eV: dx = %2, dy = %3 px (reference), correlation peak %4, residual %5 px</source>
        <translation>%1 eV のシフト: dx = %2, dy = %3 画素(基準)、相関ピーク %4、残差 %5 画素</translation>
    </message>
    <message>
        <source>Shift at %1 eV: dx = %2, dy = %3 px, correlation peak %4, residual %5 px</source>
        <translation>%1 eV のシフト: dx = %2, dy = %3 画素、相関ピーク %4、残差 %5 画素</translation>
    </message>
    <message>
        <source>%1: the correlation peak is only %2: no structure to register; its shift is interpolated from its neighbours in energy.</source>
        <translation>%1: 相関ピークが %2 しかなく、位置合わせできる構造がありません。シフトはエネルギーの隣り合う点から補間しました。</translation>
    </message>
</context>
<context>
    <name>NumberField</name>
    <message>
        <source>Not a number</source>
        <translation>数値ではありません</translation>
    </message>
</context>
<context>
    <name>OutputFiles</name>
    <message>
        <source>Can&apos;t write the file [%1]: %2</source>
        <translation>ファイル [%1] を書き込めません: %2</translation>
    </message>
    <message>
        <source>%1 exists and is not a regular file; nothing was written.</source>
        <translation>%1 は通常のファイルではありません。何も書き込みませんでした。</translation>
    </message>
    <message>
        <source>%1 exists already; nothing was written.</source>
        <translation>%1 はすでにあります。何も書き込みませんでした。</translation>
    </message>
    <message>
        <source>%1 is being written by another run; nothing was written.</source>
        <translation>%1 は別の実行が書き込み中です。何も書き込みませんでした。</translation>
    </message>
    <message>
        <source>Can&apos;t create the lock file [%1]; nothing was written.</source>
        <translation>ロックファイル [%1] を作れません。何も書き込みませんでした。</translation>
    </message>
    <message>
        <source>The previous file %1 is kept as %2.</source>
        <translation>以前のファイル %1 は %2 として残してあります。</translation>
    </message>
    <message>
        <source>Can&apos;t replace the file [%1]: %2</source>
        <translation>ファイル [%1] を置き換えられません: %2</translation>
    </message>
</context>
<context>
    <name>PngMapWriter</name>
    <message>
        <source>The map %1 is empty: %2 is not written.</source>
        <translation>マップ %1 が空なので、%2 は書き込みません。</translation>
    </message>
    <message>
        <source>The picture of the %1 x %2 map %3 would be too large: %4 is not written.</source>
        <translation>%1 x %2 のマップ %3 の画像は大きすぎるため、%4 は書き込みません。</translation>
    </message>
    <message>
        <source>Not enough memory for a picture of %1 x %2 pixels.</source>
        <translation>%1 x %2 ピクセルの画像に必要なメモリが足りません。</translation>
    </message>
    <message>
        <source>%1 can&apos;t be written.</source>
        <translation>%1 を書き込めません。</translation>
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
    <name>ReferenceCoverage</name>
    <message>
        <source>Ref %1 (%2) is measured from %3 to %4 eV; extrapolated at %5 eV.</source>
        <translation>標準%1 (%2) の測定範囲は %3～%4 eV です。%5 eV では外挿しました。</translation>
    </message>
    <message>
        <source>Ref %1 (%2) is measured from %3 to %4 eV, not at %5 eV; its values there would be extrapolated.</source>
        <translation>標準%1 (%2) の測定範囲は %3～%4 eV で、%5 eV は含まれません。その値は外挿になります。</translation>
    </message>
    <message>
        <source>The target (%1) is measured from %2 to %3 eV; extrapolated at %4 eV.</source>
        <translation>未知試料 (%1) の測定範囲は %2～%3 eV です。%4 eV では外挿しました。</translation>
    </message>
    <message>
        <source>The target (%1) is measured from %2 to %3 eV, not at %4 eV; its values there would be extrapolated.</source>
        <translation>未知試料 (%1) の測定範囲は %2～%3 eV で、%4 eV は含まれません。その値は外挿になります。</translation>
    </message>
</context>
<context>
    <name>ResultFile</name>
    <message>
        <source>No file name for the result; nothing was written.</source>
        <translation>結果のファイル名がありません。何も書き込みませんでした。</translation>
    </message>
    <message>
        <source>The result has no pixels; nothing was written.</source>
        <translation>結果にピクセルがありません。何も書き込みませんでした。</translation>
    </message>
</context>
<context>
    <name>ShiftsFile</name>
    <message>
        <source>%1 is not a shifts file: its first line must be &quot;%2&quot;.</source>
        <translation>%1 はシフトのファイルではありません。1 行目は &quot;%2&quot; でなければなりません。</translation>
    </message>
    <message>
        <source>Line %1 of %2: expected energy, dx and dy, found &quot;%3&quot;.</source>
        <translation>%2 の %1 行目: エネルギー、dx、dy の 3 つが必要ですが、&quot;%3&quot; でした。</translation>
    </message>
    <message>
        <source>Line %1 of %2: &quot;%3&quot; is not a number.</source>
        <translation>%2 の %1 行目: &quot;%3&quot; は数値ではありません。</translation>
    </message>
    <message>
        <source>Line %1 of %2: the energy %3 is listed twice.</source>
        <translation>%2 の %1 行目: エネルギー %3 が 2 回出てきます。</translation>
    </message>
    <message>
        <source>%1 holds no shifts.</source>
        <translation>%1 にはシフトがありません。</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 を読み込めません: %2</translation>
    </message>
    <message>
        <source>Line %1 of %2: expected energy, dx, dy and peak, found &quot;%3&quot;.</source>
        <translation>%2 の %1 行目: エネルギー、dx、dy、ピークが必要ですが、「%3」でした。</translation>
    </message>
</context>
<context>
    <name>SignalCheck</name>
    <message>
        <source>The images of %1 are integers up to %2, which no absorbance takes: they look like intensities. Give their flat (--flat) with --signal intensity.</source>
        <translation>%1 の画像は最大 %2 の整数で、吸光度ではありえない値です。強度のようです。フラット (--flat) と --signal intensity を指定してください。</translation>
    </message>
    <message>
        <source>The images of %1 hold values up to %2, which no absorbance takes: they look like intensities. Give their flat (--flat) with --signal intensity.</source>
        <translation>%1 の画像の値は最大 %2 で、吸光度ではありえない値です。強度のようです。フラット (--flat) と --signal intensity を指定してください。</translation>
    </message>
    <message>
        <source>The images of %1 hold values up to %2, which no transmission takes: they look like intensities. Give their flat (--flat) with --signal intensity.</source>
        <translation>%1 の画像の値は最大 %2 で、透過率ではありえない値です。強度のようです。フラット (--flat) と --signal intensity を指定してください。</translation>
    </message>
    <message>
        <source>The images of %1 hold values up to %2 while their flat averages %3: they look like transmission or absorbance, not intensities. Give --signal transmission or --signal absorbance, without a flat.</source>
        <translation>%1 の画像の値は最大 %2 で、フラットの平均は %3 です。強度ではなく透過率か吸光度のようです。フラットなしで --signal transmission か --signal absorbance を指定してください。</translation>
    </message>
</context>
<context>
    <name>StackAlign</name>
    <message>
        <source>At least two maps are needed to align them.</source>
        <translation>位置合わせには 2 枚以上のマップが必要です。</translation>
    </message>
    <message>
        <source>Map %1 has no pixels.</source>
        <translation>マップ %1 に画素がありません。</translation>
    </message>
    <message>
        <source>Map %1 is %2 x %3 pixels, map 1 is %4 x %5: the maps of a stack must have one size.</source>
        <translation>マップ %1 は %2 x %3 画素、マップ 1 は %4 x %5 画素です。スタックのマップはすべて同じ大きさでなければなりません。</translation>
    </message>
    <message>
        <source>The reference map %1 is not one of the %2 maps.</source>
        <translation>基準マップ %1 は %2 枚のマップの中にありません。</translation>
    </message>
    <message>
        <source>Map %1 has no pixel with a number: nothing to register.</source>
        <translation>マップ %1 には数値の画素がなく、位置合わせできません。</translation>
    </message>
    <message>
        <source>Map %1 is flat: it has no structure to register.</source>
        <translation>マップ %1 は一様で、位置合わせの手がかりになる構造がありません。</translation>
    </message>
    <message>
        <source>The shifts leave no area that every map covers.</source>
        <translation>このシフトでは、すべてのマップに共通する領域が残りません。</translation>
    </message>
    <message>
        <source>%1 shifts are given for %2 maps.</source>
        <translation>マップ %2 枚に対してシフトが %1 個です。</translation>
    </message>
    <message>
        <source>The shift of map %1 is not a number.</source>
        <translation>マップ %1 のシフトが数値ではありません。</translation>
    </message>
    <message>
        <source>The registration was cancelled.</source>
        <translation>位置合わせを取り消しました。</translation>
    </message>
</context>
<context>
    <name>StackImportDialog</name>
    <message>
        <source>zela – Import stack</source>
        <translation>zela – スタック取り込み</translation>
    </message>
    <message>
        <source>Check up to 8 energies; they go into the energy points 1 to 8 in the order of their energies.</source>
        <translation>エネルギーを 8 個までチェックしてください。エネルギーの小さい順にエネルギー点 1 ～ 8 に入ります。</translation>
    </message>
    <message>
        <source>%1 eV (image %2)</source>
        <translation>%1 eV (画像 %2)</translation>
    </message>
    <message>
        <source>%1 of at most %2 energies checked</source>
        <translation>%1 個をチェック (最大 %2 個)</translation>
    </message>
</context>
<context>
    <name>StackMaps</name>
    <message>
        <source>Frame %1 of the stack is chosen twice or does not exist.</source>
        <translation>スタックの画像 %1 は二度選ばれているか、存在しません。</translation>
    </message>
</context>
<context>
    <name>StackReader</name>
    <message>
        <source>%1 can&apos;t be opened.</source>
        <translation>%1 を開けません。</translation>
    </message>
    <message>
        <source>Intensities need a flat image (I0) to give absorbance.</source>
        <translation>強度から吸光度を求めるにはフラット画像(I0)が必要です。</translation>
    </message>
    <message>
        <source>A flat or dark image only goes with intensities, not with %1.</source>
        <translation>フラットやダークの画像は強度にのみ使えます。%1 には使えません。</translation>
    </message>
    <message>
        <source>Dataset paths only go with an HDF5 stack.</source>
        <translation>データセットのパスは HDF5 のスタックにのみ指定できます。</translation>
    </message>
    <message>
        <source>%1 is not a TIFF file.</source>
        <translation>%1 は TIFF ファイルではありません。</translation>
    </message>
    <message>
        <source>No energies for %1: give an energy list (by default %2), or one TIFF per energy with the energy in its name (e.g. 7112.5eV).</source>
        <translation>%1 のエネルギーがありません。エネルギー一覧(既定は %2)を指定するか、名前にエネルギー(例 7112.5eV)を含む TIFF をエネルギーごとに1つ指定してください。</translation>
    </message>
    <message>
        <source>%1 is an HDF5 file: an HDF5 stack is one file.</source>
        <translation>%1 は HDF5 ファイルです。HDF5 のスタックは1つのファイルです。</translation>
    </message>
    <message>
        <source>The flat and dark of an HDF5 stack are datasets of its file; give their paths.</source>
        <translation>HDF5 のスタックのフラットとダークはそのファイルのデータセットです。そのパスを指定してください。</translation>
    </message>
    <message>
        <source>No energies for %1: give its energy dataset or an energy list.</source>
        <translation>%1 のエネルギーがありません。エネルギーのデータセットかエネルギー一覧を指定してください。</translation>
    </message>
    <message>
        <source>The stack %1 has %2 images, but %3 gives %4 energies.</source>
        <translation>スタック %1 の画像は %2 枚ですが、%3 のエネルギーは %4 個です。</translation>
    </message>
    <message>
        <source>The flat %1 is %2 x %3 pixels, the stack %4 x %5.</source>
        <translation>フラット %1 は %2 x %3 ピクセル、スタックは %4 x %5 ピクセルです。</translation>
    </message>
    <message>
        <source>The dark %1 is %2 x %3 pixels, the stack %4 x %5.</source>
        <translation>ダーク %1 は %2 x %3 ピクセル、スタックは %4 x %5 ピクセルです。</translation>
    </message>
    <message>
        <source>%1 flat images of %2 averaged into one</source>
        <translation>%2 のフラット画像 %1 枚を平均して1枚にしました</translation>
    </message>
    <message>
        <source>%1 dark images of %2 averaged into one</source>
        <translation>%2 のダーク画像 %1 枚を平均して1枚にしました</translation>
    </message>
    <message>
        <source>Not enough memory for a stack of %1 x %2 pixels x %3 energies.</source>
        <translation>%1 x %2 ピクセル x %3 エネルギーのスタックに必要なメモリが足りません。</translation>
    </message>
    <message>
        <source>No stack file is given.</source>
        <translation>スタックのファイルが指定されていません。</translation>
    </message>
    <message>
        <source>%1 is neither a TIFF nor an HDF5 file.</source>
        <translation>%1 は TIFF ファイルでも HDF5 ファイルでもありません。</translation>
    </message>
    <message>
        <source>Not enough memory for the energies of %1.</source>
        <translation>%1 のエネルギーに必要なメモリが足りません。</translation>
    </message>
    <message>
        <source>The flat %1 has %2 images for %3 energies: give one, one per energy, or --flat-average when they are exposures to average.</source>
        <translation>フラット %1 には %3 エネルギーに対して %2 枚の画像があります。1 枚かエネルギーごとに 1 枚を指定するか、平均する露光であれば --flat-average を指定してください。</translation>
    </message>
    <message>
        <source>The dark %1 has %2 images for %3 energies: give one, one per energy, or --dark-average when they are exposures to average.</source>
        <translation>ダーク %1 には %3 エネルギーに対して %2 枚の画像があります。1 枚かエネルギーごとに 1 枚を指定するか、平均する露光であれば --dark-average を指定してください。</translation>
    </message>
</context>
<context>
    <name>TDData0</name>
    <message>
        <source>%1: not a 2dData file</source>
        <translation>%1: 2dData ファイルではありません</translation>
    </message>
    <message>
        <source>%1: 2dData size %2 x %3 refused: more than %4 pixels or negative</source>
        <translation>%1: 2dData の大きさ %2 x %3 は受け付けられません (%4 画素を超えるか負です)</translation>
    </message>
    <message>
        <source>%1: not enough memory for %2 x %3</source>
        <translation>%1: %2 x %3 のためのメモリが足りません</translation>
    </message>
    <message>
        <source>%1: read error</source>
        <translation>%1: 読み込みエラーです</translation>
    </message>
    <message>
        <source>%1: 2dData header of %2 bytes refused: more than %3 bytes</source>
        <translation>%1: %2 バイトの 2dData ヘッダーは受け付けられません (%3 バイトを超えています)</translation>
    </message>
    <message>
        <source>%1: 2dData file of %2 bytes; its %3 x %4 map needs %5 bytes</source>
        <translation>%1: 2dData ファイルは %2 バイトですが、%3 x %4 のマップには %5 バイト必要です</translation>
    </message>
</context>
<context>
    <name>TextLines</name>
    <message>
        <source>%1: line %2 is longer than 1 MiB; the file is not read</source>
        <translation>%1: %2 行目が 1 MiB より長いため、ファイルを読みません</translation>
    </message>
    <message>
        <source>%1: read error at line %2</source>
        <translation>%1: %2 行目で読み込みエラーです</translation>
    </message>
</context>
<context>
    <name>TiffFrames</name>
    <message>
        <source>%1 is truncated or damaged.</source>
        <translation>%1 は途中で切れているか壊れています。</translation>
    </message>
    <message>
        <source>%1 can&apos;t be opened.</source>
        <translation>%1 を開けません。</translation>
    </message>
    <message>
        <source>%1 is truncated or damaged (page %2).</source>
        <translation>%1 は途中で切れているか壊れています(%2 ページ)。</translation>
    </message>
    <message>
        <source>Page %1 of %2 has %3 samples per pixel; a stack needs one value per pixel.</source>
        <translation>%2 の %1 ページは1ピクセルあたり %3 サンプルです。スタックには1ピクセルに1つの値が必要です。</translation>
    </message>
    <message>
        <source>Page %1 of %2 holds %3-bit samples of a kind that can&apos;t be read; stacks are read from 8, 16, 32 or 64-bit integers and 32 or 64-bit floats.</source>
        <translation>%2 の %1 ページは読めない種類の %3 ビットのサンプルです。スタックとして読めるのは 8、16、32、64 ビットの整数と 32、64 ビットの浮動小数点数です。</translation>
    </message>
    <message>
        <source>Page %1 of %2 is %3 x %4 pixels, more than the %5 pixels a map may have.</source>
        <translation>%2 の %1 ページは %3 x %4 ピクセルで、マップの上限 %5 ピクセルを超えています。</translation>
    </message>
    <message>
        <source>Page %1 of %2 is %3 x %4 pixels, but the first page is %5 x %6; the pages of a stack must all be of one size.</source>
        <translation>%2 の %1 ページは %3 x %4 ピクセルですが、最初のページは %5 x %6 ピクセルです。スタックのページはすべて同じ大きさでなければなりません。</translation>
    </message>
    <message>
        <source>Page %1 of %2 holds palette colours; a stack needs one measured value per pixel.</source>
        <translation>%2 のページ %1 はパレットの色です。スタックには画素ごとに測定値が 1 つ必要です。</translation>
    </message>
    <message>
        <source>Page %1 of %2 is stored white-is-zero; a stack needs the values as measured.</source>
        <translation>%2 のページ %1 は白を 0 として保存されています。スタックには測定したとおりの値が必要です。</translation>
    </message>
</context>
<context>
    <name>TiffMapWriter</name>
    <message>
        <source>The map %1 is empty: %2 is not written.</source>
        <translation>マップ %1 が空なので、%2 は書き込みません。</translation>
    </message>
    <message>
        <source>%1 can&apos;t be written.</source>
        <translation>%1 を書き込めません。</translation>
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
