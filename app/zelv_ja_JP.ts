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
        <source>Uses this energy point in the calculations</source>
        <translation>このエネルギー点を計算に使います</translation>
    </message>
    <message>
        <source>The V point of the four points method: the energy where the valence is read</source>
        <translation>4 点法の V 点: 価数を読み取るエネルギー</translation>
    </message>
    <message>
        <source>This point belongs to the energy range of the target&apos;s LCF</source>
        <translation>この点を未知試料の LCF のエネルギー範囲に含めます</translation>
    </message>
    <message>
        <source>Energy of the point in eV (keV below 100)</source>
        <translation>点のエネルギー (eV、100 未満は keV)</translation>
    </message>
    <message>
        <source>The μt of Ref 1 at this energy</source>
        <translation>このエネルギーでの標準1の μt</translation>
    </message>
    <message>
        <source>The μt of Ref 2 at this energy</source>
        <translation>このエネルギーでの標準2の μt</translation>
    </message>
    <message>
        <source>The μt of Ref 3 at this energy</source>
        <translation>このエネルギーでの標準3の μt</translation>
    </message>
    <message>
        <source>The μt of Ref 4 at this energy</source>
        <translation>このエネルギーでの標準4の μt</translation>
    </message>
    <message>
        <source>The target&apos;s μt at this energy</source>
        <translation>このエネルギーでの未知試料の μt</translation>
    </message>
    <message>
        <source>Shows this point&apos;s map in the data map</source>
        <translation>この点のマップを入力データマップに表示します</translation>
    </message>
    <message>
        <source>Shift of the map in pixels, for &quot;Aligned&quot;: upward on text and 2dData maps, downward on the images of a stack (rows from the top)</source>
        <translation>「位置合わせ済み」で使う、マップのシフト(画素)。テキストと 2dData のマップでは上向き、スタックの画像では下向き(行は上から)</translation>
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
    <message>
        <source>Chooses the file in a file dialog</source>
        <translation>ファイルダイアログでファイルを選びます</translation>
    </message>
    <message>
        <source>The file; a path typed or pasted here is loaded with Return</source>
        <translation>ファイル。ここに入力または貼り付けたパスは Return で読み込みます</translation>
    </message>
    <message>
        <source>Forgets the file</source>
        <translation>ファイルを外します</translation>
    </message>
    <message>
        <source>Energy shift of the spectrum in eV: it is evaluated dE higher</source>
        <translation>スペクトルのエネルギーのずれ (eV): dE だけ高い側で評価します</translation>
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
    <message>
        <source>%1: there is no column #0; columns count from 1</source>
        <translation>%1: 列 #0 はありません。列は 1 から数えます</translation>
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
    <message>
        <source>Uses this reference in the calculations</source>
        <translation>この標準を計算に使います</translation>
    </message>
    <message>
        <source>Valence of this reference</source>
        <translation>この標準の価数</translation>
    </message>
    <message>
        <source>Fraction of this reference in the target, from the last target calculation</source>
        <translation>最後の未知試料の計算による、未知試料中のこの標準の割合</translation>
    </message>
    <message>
        <source>Amount (Δμt) of this reference in the target, from the last target calculation</source>
        <translation>最後の未知試料の計算による、未知試料中のこの標準の量 (Δμt)</translation>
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
    <message>
        <source>The point whose map the others are registered to</source>
        <translation>ほかのマップを位置合わせする基準のマップの点</translation>
    </message>
    <message>
        <source>How the maps are registered: through their neighbours in energy, or each against the reference</source>
        <translation>位置合わせの方法: エネルギーの隣のマップを通してか、それぞれ基準と直接か</translation>
    </message>
    <message>
        <source>Weights the maps down towards their edges before correlating them, so that the edges do not count as structure</source>
        <translation>相関をとる前にマップの端に向かって重みを下げ、端が構造と見なされないようにします</translation>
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
    <name>BatchRun</name>
    <message>
        <source>Usage: zela-batch [options] --out RESULT
Runs the analysis of the zela window without a window: the options take the place of
the window&apos;s fields and boxes, the map and the target are calculated and RESULT is
written with its two histogram files next to it, exactly as the window writes them.

  --ref VALENCE=FILE     a reference spectrum and its valence; up to 4, in row order;
                         the given rows are used, the others unused
  --target FILE          the target spectrum
  --point ENERGY=MAP     an energy point and its map file (text map or 2dData); up to 8,
                         in row order; the given points are used; ENERGY in eV (keV
                         below 100); an empty ENERGY (=MAP) takes the energy from the
                         map file&apos;s ENERGY header
  --stack FILE           an image stack in place of --point: a multi-page TIFF, an
                         HDF5 file, or one TIFF per energy (--stack for each, in order);
                         every image is a point, all of them used unless --pick
  --energies FILE        the stack&apos;s energy list (default: FILE with .txt for its
                         suffix, else the energies in the TIFF names, e.g. 7112.5eV)
  --flat FILE, --dark FILE
                         TIFF flat (I0) and dark images of the stack; repeatable; one
                         image, or one per energy
  --flat-average, --dark-average
                         the flat or dark images are exposures: average them into one
                         (an HDF5 dataset whose &quot;axes&quot; attribute starts with
                         &quot;exposure&quot; says so itself)
  --signal intensity|transmission|absorbance
                         what the stack&apos;s pixels are (default: intensity with a flat,
                         else absorbance)
  --dataset PATH, --energy-dataset PATH, --flat-dataset PATH, --dark-dataset PATH
                         HDF5 datasets of the stack, its energies, flat and dark
  --pick E[,E...]        only the stack images nearest these energies, as the points in
                         this order (each within half the stack&apos;s energy step)
  --drop-energy E[,E...] leave out the stack images nearest these energies (a frame
                         without a measurement must be left out, or --unused)
  --v-point N            the V point (1 ... 8; with --stack the N-th point) of
                         --method points, which needs one
  --lcf-points N[,N...]  the points of the LCF fit range (needs --target)
  --unused N[,N...]      points that are loaded but not used
  --edge E0              the edge energy (default: the edge found in the last reference)
  --pre-end DE           pre-edge end, from the edge (default -50)
  --post-start DE        post-edge start, from the edge (default 100)
  --method neq|points|lcf-map
                         non-equivalent method (default), four points method, or
                         linear combination fitting of each pixel&apos;s normalised spectrum
                         (up to 8 references)
  --fit-range E1:E2      the energies lcf-map fits and --pca, --clusters take (eV; default
                         all used points)
  --lcf-constant         lcf-map: fit a constant besides the references
  --constraint none|nonneg|sum1|nonneg-sum1
                         lcf-map: bounds of the fractions (default none)
  --shift DE             evaluate the references DE eV higher (a known energy offset)
  --fit-shift            lcf-map: fit that offset on the mean normalised spectrum of
                         all pixels (or of --roi), print it and apply it
  --whiteline-range E1:E2
                         where the White-line map looks for the highest point
  --normalised-out FILE  the pixels&apos; normalised spectra as HDF5 /normalised
                         (energies x rows x columns, float32) with /energies
  --background linear|victoreen
                         background of the non-equivalent method (default linear)
  --ref-post             subtract the post-edge line from the references
  --target-post          subtract the post-edge line from the target
  --record NAME[,NAME...]
                         result maps to write: alpha1 ... alpha4, dMut1 ... dMut4, Mut0,
                         C1, C2, Valence, Total-dMut, and how far each pixel&apos;s fit can be
                         trusted: Residual, R-factor, Valence-sigma, E50; with any
                         method Edge-jump, Edge-position, White-line, White-line-sigma;
                         lcf-map: alpha5 ... alpha8, LCF-constant (default
                         Valence,Total-dMut)
  --mask-amount T        leave out (NaN in every map, counted in no histogram) the
                         pixels whose amount (Total-dMut, or t/ts) is below T
  --mask-rfactor T       the same for the pixels whose R-factor is above T
  --roi X0,Y0,X1,Y1      the cells from column X0, row Y0 to column X1, row Y1 of the
                         map (from 0; for a stack, columns from the left and rows from
                         the top of its images, also after --align): prints their number
                         and the mean and standard deviation of their valence and
                         amount (masked cells left out)
  --roi-out FILE         write the region&apos;s mean absorbance at each used point and the
                         method&apos;s fit of it as CSV (energy,mean absorbance,fitted)
  --pca N                principal components of the used points&apos; spectra (their
                         absorbance) over --fit-range: prints each one&apos;s share of the
                         variance; the score maps PC1 ... PCN go to --tiff, --png, --h5
  --pca-spectra FILE     write the mean spectrum and the N components as CSV
  --clusters K           k-means clusters of the pixels on the first N components (by
                         default as many as hold 99 % of the variance), numbered by the
                         edge of their mean spectra; prints their sizes; map Cluster
  --seed S               seed of the clusters&apos; k-means++ start (default 1)
  --cluster-spectra FILE write the energies and each cluster&apos;s mean absorbance as CSV;
                         --ref VALENCE=FILE#N takes cluster N of such a file
  --hist-valence FROM:TO:BINS, --hist-thickness FROM:TO:BINS
                         histogram bins, FROM and TO the centres of the first and last
                         (default: the automatic ranges, 51 bins)
  --threads N            threads for the calculations (default 0: one per core); the
                         results do not depend on it
  --memory SIZE          memory for the rows of a stack read at a time, e.g. 512M, 2G
                         (default: half the available memory); the results do not
                         depend on it
  --align                register the maps of the used points to one another and
                         calculate on the aligned maps, cropped to the area all
                         cover; prints each point&apos;s shift in pixels
  --align-ref ENERGY     the reference point of --align (default: the highest used
                         energy)
  --align-mode MODE      how --align registers: pairwise (each map against its
                         neighbours in energy, solved together; the default for three
                         or more maps) or reference (each map against the reference)
  --shifts-out FILE      write the shifts --align found as CSV (energy,dx,dy,peak)
  --shifts FILE          align by the shifts of such a file instead: each used point
                         takes the shift given within 0.05 eV of its energy
  --allow-extrapolation  calculate also where a reference has no measured points (its
                         values extrapolated, said); refused otherwise
  --force                replace an existing RESULT and its histogram files (regular
                         files only; all three are put in place together)
  --out RESULT           the result map file to write (may be left out when --tiff,
                         --png or --h5 is given, and by --pca and --clusters without
                         --ref, which then calculate nothing else)
  --session FILE.zela    run the analysis saved in FILE (by the window or by
                         --save-session); the options given besides replace its values
  --save-session FILE    write the analysis these options describe as FILE (.zela); without
                         --out nothing else is done
  --tiff PREFIX          also each recorded map as PREFIX_&lt;map&gt;.tif (32-bit float)
  --png PREFIX           also each recorded map as PREFIX_&lt;map&gt;.png (colour table 0,
                         from the 0.5th to the 99.5th percentile of its finite values)
  --png-range LO:HI      the pictures&apos; range instead
  --h5 FILE              also every recorded map in one HDF5 file, /maps/&lt;map&gt;
  --tile I/N             compute only the rows of tile I of N (1 &lt;= I &lt;= N) into
                         RESULT.tile-I-of-N; nothing else is written
  --merge                put the tiles RESULT.tile-I-of-N together and write what one
                         run over the whole map writes (the same options as the tiles)
  --jobs MANIFEST.tsv    run one job per line: an output prefix, a tab, then options as
                         here, or a session file (.zela); --task N runs line N only,
                         --parallel N runs N at a time, --redo runs jobs already done;
                         each job writes PREFIX.dat and a log PREFIX.log.json
  -e, -j                 English or Japanese (default) messages
  -h, --help             this text
  --version              the program&apos;s version

Standard output: the shifts of --align or --shifts, the target result, the LCF
result and the --roi line. Standard error: the lines the window writes into its
message box. Exit status: 0 the map was computed and written, 1 a calculation was
rejected or the files could not be written (the old ones are kept), 2 usage error.
</source>
        <translation>使い方: zela-batch [オプション] --out RESULT
zela のウィンドウの解析をウィンドウなしで行います。オプションがウィンドウの欄と
チェックボックスの代わりになり、マップとターゲットを計算して、RESULT とその隣の
二つのヒストグラムファイルを、ウィンドウが書くのとまったく同じに書きます。

  --ref VALENCE=FILE     標準スペクトルとその価数。4 個まで、行の順に。指定した行を
                         使い、ほかの行は使いません
  --target FILE          ターゲットのスペクトル
  --point ENERGY=MAP     エネルギー点とそのマップファイル (テキストマップか 2dData)。
                         8 個まで、行の順に。指定した点を使います。ENERGY は eV
                         (100 未満は keV)。ENERGY を空にする (=MAP) とマップファイルの
                         ENERGY ヘッダーのエネルギーを使います
  --stack FILE           --point の代わりに画像スタック: マルチページ TIFF、HDF5
                         ファイル、またはエネルギーごとの TIFF (順に一つずつ --stack)。
                         画像がそれぞれ点になり、--pick がなければすべて使います
  --energies FILE        スタックのエネルギー一覧 (既定: FILE の拡張子を .txt にした
                         ファイル、なければ TIFF の名前のエネルギー、例 7112.5eV)
  --flat FILE, --dark FILE
                         スタックの TIFF のフラット (I0) とダーク画像。繰り返し可。
                         画像一枚か、エネルギーごとに一枚
  --flat-average, --dark-average
                         フラットまたはダーク画像は露光の繰り返し: 一枚に平均します
                         (&quot;axes&quot; 属性が &quot;exposure&quot; で始まる HDF5 データセットは
                         それ自体がそう示します)
  --signal intensity|transmission|absorbance
                         スタックの画素の値の種類 (既定: フラットがあれば intensity、
                         なければ absorbance)
  --dataset PATH, --energy-dataset PATH, --flat-dataset PATH, --dark-dataset PATH
                         スタック、そのエネルギー、フラット、ダークの HDF5 データセット
  --pick E[,E...]        これらのエネルギーに最も近いスタックの画像だけを、この順に
                         点とします (それぞれスタックのエネルギー間隔の半分以内)
  --drop-energy E[,E...] これらのエネルギーに最も近いスタックの画像を除きます (測定の
                         ないフレームは除くか、--unused にします)
  --v-point N            --method points の V 点 (1 ... 8、--stack では N 番目の点)。
                         この方法には必須です
  --lcf-points N[,N...]  LCF のフィット範囲の点 (--target が必要)
  --unused N[,N...]      読み込むが使わない点
  --edge E0              吸収端のエネルギー (既定: 最後の標準スペクトルで見つけた吸収端)
  --pre-end DE           プレエッジの終わり、吸収端から (既定 -50)
  --post-start DE        ポストエッジの始まり、吸収端から (既定 100)
  --method neq|points|lcf-map
                         非等価法 (既定)、4 点法、または各画素の規格化スペクトルの
                         線形結合フィッティング (標準スペクトル 8 個まで)
  --fit-range E1:E2      lcf-map がフィットし、--pca、--clusters が使うエネルギー (eV。
                         既定: 使うすべての点)
  --lcf-constant         lcf-map: 標準スペクトルのほかに定数もフィットします
  --constraint none|nonneg|sum1|nonneg-sum1
                         lcf-map: 割合の制約 (既定 none)
  --shift DE             標準スペクトルを DE eV 高い側で評価します (既知のエネルギーの
                         ずれ)
  --fit-shift            lcf-map: そのずれを全画素 (または --roi) の平均規格化スペクトル
                         でフィットし、表示して適用します
  --whiteline-range E1:E2
                         White-line マップが最も高い点を探す範囲
  --normalised-out FILE  画素の規格化スペクトルを HDF5 の /normalised (エネルギー x 行
                         x 列、float32) として /energies とともに書きます
  --background linear|victoreen
                         非等価法のバックグラウンド (既定 linear)
  --ref-post             標準スペクトルからポストエッジの直線を引きます
  --target-post          ターゲットからポストエッジの直線を引きます
  --record NAME[,NAME...]
                         書く結果マップ: alpha1 ... alpha4, dMut1 ... dMut4, Mut0,
                         C1, C2, Valence, Total-dMut、各画素のフィットの信頼度:
                         Residual, R-factor, Valence-sigma, E50。どの方法でも
                         Edge-jump, Edge-position, White-line, White-line-sigma。
                         lcf-map: alpha5 ... alpha8, LCF-constant (既定
                         Valence,Total-dMut)
  --mask-amount T        量 (Total-dMut または t/ts) が T 未満の画素を除きます (すべての
                         マップで NaN、どのヒストグラムにも数えません)
  --mask-rfactor T       R-factor が T を超える画素を同様に除きます
  --roi X0,Y0,X1,Y1      マップの列 X0、行 Y0 から列 X1、行 Y1 までのセル (0 から。
                         スタックでは画像の左からの列と上からの行、--align の後も):
                         その数と、価数と量の平均と標準偏差を表示します (マスクした
                         セルは除きます)
  --roi-out FILE         領域の各点での平均吸光度と、その方法によるフィットを CSV で
                         書きます (energy,mean absorbance,fitted)
  --pca N                使う点のスペクトル (吸光度) の --fit-range での主成分: それぞれ
                         の分散の割合を表示します。スコアマップ PC1 ... PCN は --tiff、
                         --png、--h5 へ
  --pca-spectra FILE     平均スペクトルと N 個の主成分を CSV で書きます
  --clusters K           最初の N 個の主成分 (既定: 分散の 99 % を含むだけの数) での
                         画素の k-means クラスター。平均スペクトルの吸収端の順に番号を
                         付け、その大きさを表示します。マップ Cluster
  --seed S               クラスターの k-means++ の初期値のシード (既定 1)
  --cluster-spectra FILE エネルギーと各クラスターの平均吸光度を CSV で書きます。
                         --ref VALENCE=FILE#N はそのファイルのクラスター N を使います
  --hist-valence FROM:TO:BINS, --hist-thickness FROM:TO:BINS
                         ヒストグラムのビン。FROM と TO は最初と最後のビンの中心
                         (既定: 自動の範囲、51 ビン)
  --threads N            計算のスレッド数 (既定 0: コアごとに一つ)。結果はこれに
                         よりません
  --memory SIZE          一度に読むスタックの行のためのメモリ、例 512M、2G (既定:
                         使えるメモリの半分)。結果はこれによりません
  --align                使う点のマップを互いに位置合わせし、すべてが覆う範囲に切り
                         取った位置合わせ後のマップで計算します。各点のずれを画素で
                         表示します
  --align-ref ENERGY     --align の基準点 (既定: 使う点の最も高いエネルギー)
  --align-mode MODE      --align の位置合わせの方法: pairwise (各マップをエネルギーの
                         隣のマップと合わせ、まとめて解く。マップが三つ以上のときの
                         既定) または reference (各マップを基準点と合わせる)
  --shifts-out FILE      --align で見つけたずれを CSV で書きます (energy,dx,dy,peak)
  --shifts FILE          代わりにそのようなファイルのずれで位置合わせします: 使う各点は
                         そのエネルギーから 0.05 eV 以内のずれを使います
  --allow-extrapolation  標準スペクトルに測定点のないところでも計算します (値は外挿し、
                         そう表示します)。指定しなければ拒否します
  --force                既存の RESULT とそのヒストグラムファイルを置き換えます (通常の
                         ファイルのみ。三つは一緒に置き換えます)
  --out RESULT           書く結果マップのファイル (--tiff、--png、--h5 があるとき、
                         および --ref なしの --pca と --clusters では省略可。その場合
                         ほかには何も計算しません)
  --session FILE.zela    FILE に保存した解析 (ウィンドウまたは --save-session による)
                         を実行します。ほかに指定したオプションがその値を置き換えます
  --save-session FILE    これらのオプションが表す解析を FILE (.zela) として書きます。
                         --out がなければほかには何もしません
  --tiff PREFIX          記録する各マップを PREFIX_&lt;map&gt;.tif (32 ビット浮動小数点) にも
  --png PREFIX           記録する各マップを PREFIX_&lt;map&gt;.png にも (カラーテーブル 0、
                         有限値の 0.5 パーセンタイルから 99.5 パーセンタイルまで)
  --png-range LO:HI      代わりにこの範囲で画像にします
  --h5 FILE              記録するすべてのマップを一つの HDF5 ファイルの /maps/&lt;map&gt; にも
  --tile I/N             N 個のタイルのうちタイル I の行だけを RESULT.tile-I-of-N に
                         計算します (1 &lt;= I &lt;= N)。ほかには何も書きません
  --merge                タイル RESULT.tile-I-of-N をまとめ、マップ全体を一度に実行した
                         ときと同じものを書きます (タイルと同じオプションで)
  --jobs MANIFEST.tsv    一行に一つのジョブを実行します: 出力の接頭辞、タブ、続いて
                         ここと同じオプション、またはセッションファイル (.zela)。
                         --task N は N 行目だけを、--parallel N は N 個ずつ同時に実行し、
                         --redo は済んだジョブも実行します。各ジョブは PREFIX.dat と
                         ログ PREFIX.log.json を書きます
  -e, -j                 英語または日本語 (既定) のメッセージ
  -h, --help             この説明
  --version              プログラムのバージョン

標準出力: --align または --shifts のずれ、ターゲットの結果、LCF の結果、--roi の行。
標準エラー出力: ウィンドウがメッセージ欄に書く行。終了ステータス: 0 マップを計算して
書いた、1 計算が拒否されたかファイルを書けなかった (古いファイルは残ります)、2 使い方の
誤り。
</translation>
    </message>
    <message>
        <source>1 to %1</source>
        <translation>1 から %1</translation>
    </message>
    <message>
        <source>from 1</source>
        <translation>1 から</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; is not a point number (%3)</source>
        <translation>--%1: &apos;%2&apos; は点の番号ではありません (%3)</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; is not FROM:TO:BINS</source>
        <translation>--%1: &apos;%2&apos; は FROM:TO:BINS の形ではありません</translation>
    </message>
    <message>
        <source>--%1: FROM must be below TO</source>
        <translation>--%1: FROM は TO より小さくしてください</translation>
    </message>
    <message>
        <source>--%1: BINS must be 2 to %2</source>
        <translation>--%1: BINS は 2 から %2 までです</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; has no =FILE</source>
        <translation>--%1: &apos;%2&apos; に =FILE がありません</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>予期しない引数 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>more than %1 references</source>
        <translation>標準スペクトルが %1 個を超えています</translation>
    </message>
    <message>
        <source>--ref: &apos;%1&apos; has no column #0; clusters count from 1</source>
        <translation>--ref: &apos;%1&apos; に列 #0 はありません。クラスターは 1 から数えます</translation>
    </message>
    <message>
        <source>--ref: valence &apos;%1&apos; is not a number</source>
        <translation>--ref: 価数 &apos;%1&apos; は数値ではありません</translation>
    </message>
    <message>
        <source>more than %1 points</source>
        <translation>点が %1 個を超えています</translation>
    </message>
    <message>
        <source>--point: energy &apos;%1&apos; is no X-ray energy</source>
        <translation>--point: エネルギー &apos;%1&apos; は X 線のエネルギーではありません</translation>
    </message>
    <message>
        <source>--v-point: &apos;%1&apos; is not a point number (%2)</source>
        <translation>--v-point: &apos;%1&apos; は点の番号ではありません (%2)</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; is not a number</source>
        <translation>--%1: &apos;%2&apos; は数値ではありません</translation>
    </message>
    <message>
        <source>--edge: &apos;%1&apos; is no X-ray energy</source>
        <translation>--edge: &apos;%1&apos; は X 線のエネルギーではありません</translation>
    </message>
    <message>
        <source>--method: &apos;%1&apos; is none of neq, points, lcf-map</source>
        <translation>--method: &apos;%1&apos; は neq、points、lcf-map のどれでもありません</translation>
    </message>
    <message>
        <source>--background: &apos;%1&apos; is neither linear nor victoreen</source>
        <translation>--background: &apos;%1&apos; は linear でも victoreen でもありません</translation>
    </message>
    <message>
        <source>--record: unknown result &apos;%1&apos; (alpha1 ... alpha4, dMut1 ... dMut4, Mut0, C1, C2, Valence, Total-dMut, Residual, R-factor, Valence-sigma, E50, Edge-jump, Edge-position, White-line, White-line-sigma, alpha5 ... alpha8, LCF-constant)</source>
        <translation>--record: 未知の結果 &apos;%1&apos; (alpha1 ... alpha4, dMut1 ... dMut4, Mut0, C1, C2, Valence, Total-dMut, Residual, R-factor, Valence-sigma, E50, Edge-jump, Edge-position, White-line, White-line-sigma, alpha5 ... alpha8, LCF-constant)</translation>
    </message>
    <message>
        <source>--threads: &apos;%1&apos; is not a thread count (0 to %2)</source>
        <translation>--threads: &apos;%1&apos; はスレッド数ではありません (0 から %2)</translation>
    </message>
    <message>
        <source>--out RESULT is required (or --tiff, --png, --h5)</source>
        <translation>--out RESULT が必要です (または --tiff、--png、--h5)</translation>
    </message>
    <message>
        <source>--out: &apos;%1&apos; is not valid in the system&apos;s encoding</source>
        <translation>--out: &apos;%1&apos; はシステムの文字コードで有効な名前ではありません</translation>
    </message>
    <message>
        <source>--method points needs --v-point</source>
        <translation>--method points には --v-point が必要です</translation>
    </message>
    <message>
        <source>--lcf-points needs --target</source>
        <translation>--lcf-points には --target が必要です</translation>
    </message>
    <message>
        <source>--method points gives none of the recorded maps as an image (it gives alpha1, alpha2, Valence, Total-dMut, Residual, R-factor, Valence-sigma, E50)</source>
        <translation>--method points は記録するマップのどれも画像にしません (画像にするのは alpha1, alpha2, Valence, Total-dMut, Residual, R-factor, Valence-sigma, E50)</translation>
    </message>
    <message>
        <source>--v-point %1: there is no point %1</source>
        <translation>--v-point %1: 点 %1 はありません</translation>
    </message>
    <message>
        <source>--v-point %1 is also in --unused</source>
        <translation>--v-point %1 は --unused にも含まれています</translation>
    </message>
    <message>
        <source>--%1: there is no point %2</source>
        <translation>--%1: 点 %2 はありません</translation>
    </message>
    <message>
        <source>--signal: &apos;%1&apos; is none of intensity, transmission, absorbance</source>
        <translation>--signal: &apos;%1&apos; は intensity、transmission、absorbance のどれでもありません</translation>
    </message>
    <message>
        <source>--pick: &apos;%1&apos; is no X-ray energy</source>
        <translation>--pick: &apos;%1&apos; は X 線のエネルギーではありません</translation>
    </message>
    <message>
        <source>--stack and --point exclude each other</source>
        <translation>--stack と --point は同時に使えません</translation>
    </message>
    <message>
        <source>--%1 needs --stack</source>
        <translation>--%1 には --stack が必要です</translation>
    </message>
    <message>
        <source>--energies: one energy list for the whole stack</source>
        <translation>--energies: エネルギーの一覧はスタック全体に一つです</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; is no file name valid in the system&apos;s encoding</source>
        <translation>--%1: &apos;%2&apos; はシステムの文字コードで有効なファイル名ではありません</translation>
    </message>
    <message>
        <source>%1 exists and is not a regular file</source>
        <translation>%1 は既にあり、通常のファイルではありません</translation>
    </message>
    <message>
        <source>%1 exists; --force replaces it</source>
        <translation>%1 は既にあります。--force で置き換えます</translation>
    </message>
    <message>
        <source>no such file %1</source>
        <translation>ファイル %1 はありません</translation>
    </message>
    <message>
        <source>%1 is not a file</source>
        <translation>%1 はファイルではありません</translation>
    </message>
    <message>
        <source>no such folder %1</source>
        <translation>フォルダ %1 はありません</translation>
    </message>
    <message>
        <source>%1 is an input; no output is written over it</source>
        <translation>%1 は入力ファイルです。出力で上書きはしません</translation>
    </message>
    <message>
        <source>%1 is named for two outputs</source>
        <translation>%1 が二つの出力に指定されています</translation>
    </message>
    <message>
        <source>--ref %1: %2 is no spectrum</source>
        <translation>--ref %1: %2 はスペクトルではありません</translation>
    </message>
    <message>
        <source>--target: %1 is no spectrum</source>
        <translation>--target: %1 はスペクトルではありません</translation>
    </message>
    <message>
        <source>--point %1: %2 is no map</source>
        <translation>--point %1: %2 はマップではありません</translation>
    </message>
    <message>
        <source>--point %1: %2 has no ENERGY header; give ENERGY=MAP</source>
        <translation>--point %1: %2 に ENERGY ヘッダーがありません。ENERGY=MAP で指定してください</translation>
    </message>
    <message>
        <source>--align-ref needs --align</source>
        <translation>--align-ref には --align が必要です</translation>
    </message>
    <message>
        <source>--align-ref: &apos;%1&apos; is no X-ray energy</source>
        <translation>--align-ref: &apos;%1&apos; は X 線のエネルギーではありません</translation>
    </message>
    <message>
        <source>--align-mode needs --align</source>
        <translation>--align-mode には --align が必要です</translation>
    </message>
    <message>
        <source>--align-mode: &apos;%1&apos; is neither pairwise nor reference</source>
        <translation>--align-mode: &apos;%1&apos; は pairwise でも reference でもありません</translation>
    </message>
    <message>
        <source>--shifts and --align exclude each other: the shifts are either given or found</source>
        <translation>--shifts と --align は同時に使えません: ずれは与えるか見つけるかのどちらかです</translation>
    </message>
    <message>
        <source>--shifts: no file name</source>
        <translation>--shifts: ファイル名がありません</translation>
    </message>
    <message>
        <source>--shifts-out needs --align</source>
        <translation>--shifts-out には --align が必要です</translation>
    </message>
    <message>
        <source>--shifts-out: no file name</source>
        <translation>--shifts-out: ファイル名がありません</translation>
    </message>
    <message>
        <source>--shifts-out: &apos;%1&apos; is not valid in the system&apos;s encoding</source>
        <translation>--shifts-out: &apos;%1&apos; はシステムの文字コードで有効な名前ではありません</translation>
    </message>
    <message>
        <source>--shifts-out: %1 is a result file</source>
        <translation>--shifts-out: %1 は結果ファイルです</translation>
    </message>
    <message>
        <source>--shifts-out: %1 is an input</source>
        <translation>--shifts-out: %1 は入力ファイルです</translation>
    </message>
    <message>
        <source>--align-ref: no used point at %1 eV</source>
        <translation>--align-ref: %1 eV に使用する点がありません</translation>
    </message>
    <message>
        <source>--align-ref: more than one used point at %1 eV</source>
        <translation>--align-ref: %1 eV に使用する点が二つ以上あります</translation>
    </message>
    <message>
        <source>--shifts: %1</source>
        <translation>--shifts: %1</translation>
    </message>
    <message>
        <source>--shifts: %1 gives no shift for %2</source>
        <translation>--shifts: %1 には %2 のずれがありません</translation>
    </message>
    <message>
        <source>--shifts: %1 gives more than one shift for %2</source>
        <translation>--shifts: %1 には %2 のずれが二つ以上あります</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; is not a count (1 to %3)</source>
        <translation>--%1: &apos;%2&apos; は個数ではありません (1 から %3)</translation>
    </message>
    <message>
        <source>--seed: &apos;%1&apos; is not a whole number from 0</source>
        <translation>--seed: &apos;%1&apos; は 0 以上の整数ではありません</translation>
    </message>
    <message>
        <source>--%1 needs %2</source>
        <translation>--%1 には %2 が必要です</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; is not valid in the system&apos;s encoding</source>
        <translation>--%1: &apos;%2&apos; はシステムの文字コードで有効な名前ではありません</translation>
    </message>
    <message>
        <source>%1 is another output</source>
        <translation>%1 はほかの出力です</translation>
    </message>
    <message>
        <source>--pca, --clusters: no maps; give --stack or --point</source>
        <translation>--pca、--clusters: マップがありません。--stack か --point を指定してください</translation>
    </message>
    <message>
        <source>--pca, --clusters: the maps are not all of one size</source>
        <translation>--pca、--clusters: マップの大きさがそろっていません</translation>
    </message>
    <message>
        <source>--pca, --clusters: %1 used points in the fit range; at least 2 needed</source>
        <translation>--pca、--clusters: フィット範囲の使用する点が %1 個です。2 個以上必要です</translation>
    </message>
    <message>
        <source>--pca %1: only %2 used points in the fit range</source>
        <translation>--pca %1: フィット範囲の使用する点は %2 個しかありません</translation>
    </message>
    <message>
        <source>--drop-energy: &apos;%1&apos; is no X-ray energy</source>
        <translation>--drop-energy: &apos;%1&apos; は X 線のエネルギーではありません</translation>
    </message>
    <message>
        <source>--png-range: &apos;%1&apos; is not LO:HI with LO below HI</source>
        <translation>--png-range: &apos;%1&apos; は LO が HI より小さい LO:HI ではありません</translation>
    </message>
    <message>
        <source>--stack %1: %2</source>
        <translation>--stack %1: %2</translation>
    </message>
    <message>
        <source>--stack %1: frame %2 (%3 eV) holds no measurement; leave it out with --unused %4 or --drop-energy %3</source>
        <translation>--stack %1: フレーム %2 (%3 eV) に測定がありません。--unused %4 か --drop-energy %3 で除いてください</translation>
    </message>
    <message>
        <source>--roi: &apos;%1&apos; is not X0,Y0,X1,Y1 (column and row numbers from 0)</source>
        <translation>--roi: &apos;%1&apos; は X0,Y0,X1,Y1 (0 から数えた列と行の番号) ではありません</translation>
    </message>
    <message>
        <source>--roi-out needs --roi</source>
        <translation>--roi-out には --roi が必要です</translation>
    </message>
    <message>
        <source>--roi-out: &apos;%1&apos; is no file name valid in the system&apos;s encoding</source>
        <translation>--roi-out: &apos;%1&apos; はシステムの文字コードで有効なファイル名ではありません</translation>
    </message>
    <message>
        <source>--roi-out: %1 is another output</source>
        <translation>--roi-out: %1 はほかの出力です</translation>
    </message>
    <message>
        <source>--roi %1,%2,%3,%4: the map has columns %5 to %6 and rows %7 to %8</source>
        <translation>--roi %1,%2,%3,%4: マップの列は %5 から %6、行は %7 から %8 です</translation>
    </message>
    <message>
        <source>--%1: %2</source>
        <translation>--%1: %2</translation>
    </message>
    <message>
        <source>--constraint: &apos;%1&apos; is none of none, nonneg, sum1, nonneg-sum1</source>
        <translation>--constraint: &apos;%1&apos; は none、nonneg、sum1、nonneg-sum1 のどれでもありません</translation>
    </message>
    <message>
        <source>--shift: &apos;%1&apos; is not a number</source>
        <translation>--shift: &apos;%1&apos; は数値ではありません</translation>
    </message>
    <message>
        <source>--shift and --fit-shift exclude each other</source>
        <translation>--shift と --fit-shift は同時に使えません</translation>
    </message>
    <message>
        <source>--%1 needs --method lcf-map</source>
        <translation>--%1 には --method lcf-map が必要です</translation>
    </message>
    <message>
        <source>--method lcf-map fits the maps only; --target needs --method neq or points</source>
        <translation>--method lcf-map はマップだけをフィットします。--target には --method neq か points が必要です</translation>
    </message>
    <message>
        <source>--normalised-out: &apos;%1&apos; is no file name valid in the system&apos;s encoding</source>
        <translation>--normalised-out: &apos;%1&apos; はシステムの文字コードで有効なファイル名ではありません</translation>
    </message>
    <message>
        <source>--normalised-out %1 is also another output</source>
        <translation>--normalised-out %1 はほかの出力でもあります</translation>
    </message>
    <message>
        <source>--memory: &apos;%1&apos; is no size of 1M or more (e.g. 512M, 2G)</source>
        <translation>--memory: &apos;%1&apos; は 1M 以上の大きさではありません (例 512M、2G)</translation>
    </message>
    <message>
        <source>--tile: &apos;%1&apos; is not I/N (tile I of N, 1 &lt;= I &lt;= N)</source>
        <translation>--tile: &apos;%1&apos; は I/N (N 個のうちタイル I、1 &lt;= I &lt;= N) ではありません</translation>
    </message>
    <message>
        <source>--tile and --merge exclude each other: tiles are computed, then merged</source>
        <translation>--tile と --merge は同時に使えません: タイルを計算してから、まとめます</translation>
    </message>
    <message>
        <source>--roi needs the whole map: not with --tile or --merge</source>
        <translation>--roi にはマップ全体が必要です: --tile や --merge とは使えません</translation>
    </message>
    <message>
        <source>--shifts-out with --tile: every tile would write it; find the shifts once without --tile</source>
        <translation>--tile での --shifts-out: どのタイルも書いてしまいます。--tile なしで一度ずれを求めてください</translation>
    </message>
    <message>
        <source>--tile %1/%2: the map has only %3 rows</source>
        <translation>--tile %1/%2: マップには %3 行しかありません</translation>
    </message>
    <message>
        <source>--merge: no tiles %1 to merge</source>
        <translation>--merge: まとめるタイル %1 がありません</translation>
    </message>
    <message>
        <source>--merge: tiles of %1 of different counts lie there; remove the old ones</source>
        <translation>--merge: %1 の個数の異なるタイルがあります。古いものを削除してください</translation>
    </message>
    <message>
        <source>--merge: tile %1 of %2 is missing: %3</source>
        <translation>--merge: %2 個のうちタイル %1 がありません: %3</translation>
    </message>
    <message>
        <source>--merge: %1</source>
        <translation>--merge: %1</translation>
    </message>
    <message>
        <source>--merge: %1 was computed with other options</source>
        <translation>--merge: %1 は別のオプションで計算されています</translation>
    </message>
    <message>
        <source>--merge: the tiles of %1 do not cover the map</source>
        <translation>--merge: %1 のタイルはマップ全体を覆っていません</translation>
    </message>
    <message>
        <source>--session %1: files not there: %2</source>
        <translation>--session %1: ないファイル: %2</translation>
    </message>
    <message>
        <source>--session: reference %1 has an energy shift (dE), which zela-batch does not apply</source>
        <translation>--session: 標準 %1 にエネルギーのずれ (dE) がありますが、zela-batch はそれを適用しません</translation>
    </message>
    <message>
        <source>--session: the target has an energy shift (dE), which zela-batch does not apply</source>
        <translation>--session: 未知試料にエネルギーのずれ (dE) がありますが、zela-batch はそれを適用しません</translation>
    </message>
    <message>
        <source>--session needs a FILE</source>
        <translation>--session には FILE が必要です</translation>
    </message>
    <message>
        <source>--session: one analysis at a time</source>
        <translation>--session: 解析は一度に一つです</translation>
    </message>
    <message>
        <source>--pick: %1</source>
        <translation>--pick: %1</translation>
    </message>
</context>
<context>
    <name>Body</name>
    <message>
        <source>MainWindow</source>
        <translation>メインウィンドウ</translation>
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
        <source>Every input as on a first start, in no file</source>
        <translation>すべての入力を初回起動時の状態に戻します（ファイルなし）</translation>
    </message>
    <message>
        <source>Takes over an analysis saved as a .zela file</source>
        <translation>.zela ファイルに保存した解析を読み込みます</translation>
    </message>
    <message>
        <source>Saves the analysis in its .zela file; zela-batch --session runs it</source>
        <translation>解析を .zela ファイルに保存します。zela-batch --session で実行できます</translation>
    </message>
    <message>
        <source>Saves the analysis in a new .zela file</source>
        <translation>解析を新しい .zela ファイルに保存します</translation>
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
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Recent analyses</source>
        <translation>最近の解析(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>設定(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Threads…</source>
        <translation>スレッド数(&amp;T)…</translation>
    </message>
    <message>
        <source>&amp;Reset to defaults</source>
        <translation>既定値に戻す(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;New analysis</source>
        <translation>新しい解析(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open analysis…</source>
        <translation>解析を開く(&amp;O)…</translation>
    </message>
    <message>
        <source>&amp;Save analysis</source>
        <translation>解析を保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save analysis &amp;as…</source>
        <translation>名前を付けて解析を保存(&amp;A)…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <source>The steps of an analysis in short (F1)</source>
        <translation>解析の手順の要約 (F1)</translation>
    </message>
    <message>
        <source>Closes the windows and ends zela; the inputs are kept for the next start</source>
        <translation>ウィンドウを閉じて zela を終了します。入力は次回の起動のために残ります</translation>
    </message>
</context>
<context>
    <name>ClusterDialog</name>
    <message>
        <source>Clusters of the pixels</source>
        <translation>ピクセルのクラスター</translation>
    </message>
    <message>
        <source>The pixels&apos; spectra at the used points are reduced to their principal components and grouped by k-means into phases, without references. The label map appears in the result map, the clusters&apos; mean spectra in a graph of their own.</source>
        <translation>使用する点でのピクセルのスペクトルを主成分に縮約し、k-means で相に分けます（標準スペクトルは不要です）。ラベルマップは解析結果マップに、各クラスターの平均スペクトルは専用のグラフに表示されます。</translation>
    </message>
    <message>
        <source>&amp;Components</source>
        <translation>主成分数(&amp;C)</translation>
    </message>
    <message>
        <source>How many principal components the clusters are found on; automatic: as many as hold 99 % of the variance</source>
        <translation>クラスター分けに使う主成分の数。自動: 分散の 99 % を含むだけの数</translation>
    </message>
    <message>
        <source>Automatic (99 %)</source>
        <translation>自動 (99 %)</translation>
    </message>
    <message>
        <source>C&amp;lusters</source>
        <translation>クラスター数(&amp;L)</translation>
    </message>
    <message>
        <source>The number of phases the pixels are grouped into</source>
        <translation>ピクセルを分ける相の数</translation>
    </message>
    <message>
        <source>&amp;Seed</source>
        <translation>シード(&amp;S)</translation>
    </message>
    <message>
        <source>The start of the random draws of k-means++: the same seed gives the same clusters</source>
        <translation>k-means++ の乱数の初期値。同じシードからは同じクラスターが得られます</translation>
    </message>
</context>
<context>
    <name>ClusterLegend</name>
    <message>
        <source>%1: %2 px</source>
        <translation>%1: %2 ピクセル</translation>
    </message>
</context>
<context>
    <name>ClusterView</name>
    <message>
        <source>zela – Cluster spectra</source>
        <translation>zela – クラスタースペクトル</translation>
    </message>
    <message>
        <source>Cluster spectra</source>
        <translation>クラスタースペクトル</translation>
    </message>
    <message>
        <source>Label map</source>
        <translation>ラベルマップ</translation>
    </message>
    <message>
        <source>Shows the clusters&apos; label map in the result map</source>
        <translation>クラスターのラベルマップを解析結果マップに表示します</translation>
    </message>
    <message>
        <source>Save cluster spectra…</source>
        <translation>クラスタースペクトルを保存…</translation>
    </message>
    <message>
        <source>Writes the energy and each cluster&apos;s mean absorbance at the used energy points as a CSV file, a reference column per cluster</source>
        <translation>使用するエネルギー点でのエネルギーと各クラスターの平均吸光度を CSV ファイルに書き出します（クラスターごとに標準スペクトルとして使える列）</translation>
    </message>
    <message>
        <source>zela – Save cluster spectra</source>
        <translation>zela – クラスタースペクトルの保存</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV ファイル (*.csv)</translation>
    </message>
    <message>
        <source>Finding %1 clusters in %2 × %3 pixels at %4 points…</source>
        <translation>%2 × %3 ピクセル、%4 点で %1 個のクラスターを探しています…</translation>
    </message>
    <message>
        <source>PC%1: %2 % of the variance (%3 % up to here)</source>
        <translation>PC%1: 分散の %2 %（ここまでで %3 %）</translation>
    </message>
    <message>
        <source>Only %1 distinct spectra for %2 clusters.</source>
        <translation>%2 個のクラスターに対して異なるスペクトルは %1 個しかありません。</translation>
    </message>
    <message>
        <source>Cluster %1: %2 pixels, edge %3 eV</source>
        <translation>クラスター %1: %2 ピクセル、吸収端 %3 eV</translation>
    </message>
    <message>
        <source>Eng.[eV]</source>
        <translation>エネルギー[eV]</translation>
    </message>
    <message>
        <source>μt</source>
        <translation>μt</translation>
    </message>
    <message>
        <source>There are no cluster spectra to save.</source>
        <translation>保存するクラスタースペクトルがありません。</translation>
    </message>
    <message>
        <source>The cluster spectra are saved as %1.</source>
        <translation>クラスタースペクトルを %1 に保存しました。</translation>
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
    <message>
        <source>The x value under the pointer</source>
        <translation>ポインター位置の x の値</translation>
    </message>
    <message>
        <source>The y value under the pointer</source>
        <translation>ポインター位置の y の値</translation>
    </message>
    <message>
        <source>Shows this graph in a window of its own, or back in its place</source>
        <translation>このグラフを別ウィンドウに表示、または元の位置に戻します</translation>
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
    <message>
        <source>Column of the cell under the pointer</source>
        <translation>ポインター位置のセルの列</translation>
    </message>
    <message>
        <source>Row of the cell under the pointer (for an image stack from the top of the image)</source>
        <translation>ポインター位置のセルの行 (イメージスタックでは画像の上端から)</translation>
    </message>
    <message>
        <source>Value of the cell under the pointer</source>
        <translation>ポインター位置のセルの値</translation>
    </message>
    <message>
        <source>Shows this map in a window of its own, or back in its place</source>
        <translation>このマップを別ウィンドウに表示、または元の位置に戻します</translation>
    </message>
    <message>
        <source>Value of the colour bar&apos;s top colour; higher values take it too (Enter applies)</source>
        <translation>カラーバー最上端の色の値。これより大きい値も同じ色になります (Enter で適用)</translation>
    </message>
    <message>
        <source>Value of the colour bar&apos;s bottom colour; lower values take it too (Enter applies)</source>
        <translation>カラーバー最下端の色の値。これより小さい値も同じ色になります (Enter で適用)</translation>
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
        <source>Energy points from an image stack (multi-page TIFF, one TIFF per energy, or HDF5); a stack file may also be dropped onto the table</source>
        <translation>画像スタック(マルチページ TIFF、エネルギーごとの TIFF、HDF5)からエネルギー点を取り込みます。スタックのファイルを表にドロップしても取り込めます</translation>
    </message>
    <message>
        <source>The recorded maps as 32-bit float TIFF files or in one HDF5 file</source>
        <translation>記録するマップを 32 ビット浮動小数点の TIFF ファイル、または 1 つの HDF5 ファイルに書き出します</translation>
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
    <message>
        <source>Amount of the target, the sum of its Δμt, from the last target calculation</source>
        <translation>最後の未知試料の計算による未知試料の量 (Δμt の和)</translation>
    </message>
    <message>
        <source>The further spectra shown in the graphs; the chosen one is removed by Remove</source>
        <translation>グラフに重ねて表示するほかのスペクトル。選んだものを「削除」で外します</translation>
    </message>
    <message>
        <source>Removes the chosen spectrum from the graphs</source>
        <translation>選んだスペクトルをグラフから外します</translation>
    </message>
    <message>
        <source>Shows the spectra in the graphs as they are read</source>
        <translation>グラフのスペクトルを読み込んだまま表示します</translation>
    </message>
    <message>
        <source>Shows the spectra with the pre-edge Victoreen curve subtracted</source>
        <translation>吸収端前の Victoreen 曲線を差し引いたスペクトルを表示します</translation>
    </message>
    <message>
        <source>Shows the spectra with the pre-edge curve subtracted, divided by the edge jump</source>
        <translation>吸収端前の曲線を差し引き、吸収端ジャンプで割ったスペクトルを表示します</translation>
    </message>
    <message>
        <source>Shows the spectra normalised between the pre-edge and post-edge Victoreen curves</source>
        <translation>吸収端前と吸収端後の Victoreen 曲線の間で規格化したスペクトルを表示します</translation>
    </message>
    <message>
        <source>Shows the spectra over all their energies instead of the energy points&apos; range</source>
        <translation>エネルギー点の範囲ではなく、スペクトルの全エネルギー範囲を表示します</translation>
    </message>
    <message>
        <source>Draws the cell borders in the result and data maps</source>
        <translation>解析結果マップと入力データマップにセルの境界線を描きます</translation>
    </message>
    <message>
        <source>Shows the window of the chosen energy point&apos;s map</source>
        <translation>選んだエネルギー点のマップのウィンドウを表示します</translation>
    </message>
    <message>
        <source>Shows the window of the result map</source>
        <translation>解析結果マップのウィンドウを表示します</translation>
    </message>
    <message>
        <source>Shows the window of the spectra, histograms and fits</source>
        <translation>スペクトル、ヒストグラム、フィットのウィンドウを表示します</translation>
    </message>
    <message>
        <source>Edge energy E0 in eV, from which the pre-edge end and post-edge start count</source>
        <translation>吸収端のエネルギー E0 (eV)。吸収端前の終わりと吸収端後の始まりはここから数えます</translation>
    </message>
    <message>
        <source>End of the pre-edge range, in eV from the edge (negative: below it)</source>
        <translation>吸収端前の範囲の終わり。吸収端からの eV (負: 吸収端より下)</translation>
    </message>
    <message>
        <source>Start of the post-edge range, in eV from the edge</source>
        <translation>吸収端後の範囲の始まり。吸収端からの eV</translation>
    </message>
    <message>
        <source>Fits the target by a linear combination of the references over the points marked LCF</source>
        <translation>LCF の印を付けた点で、未知試料を標準の線形結合でフィットします</translation>
    </message>
    <message>
        <source>Result of the target&apos;s linear combination fit: the fractions and the valence</source>
        <translation>未知試料の線形結合フィットの結果: 割合と価数</translation>
    </message>
    <message>
        <source>Calculates the valence and amount of the target spectrum at the used points (Ctrl+T)</source>
        <translation>使用する点で未知試料のスペクトルの価数と量を計算します (Ctrl+T)</translation>
    </message>
    <message>
        <source>Result of the target calculation: the fractions, the valence and the amount</source>
        <translation>未知試料の計算結果: 割合、価数、量</translation>
    </message>
    <message>
        <source>Four points method: the edge step from the points below and above the edge, the valence from the V point</source>
        <translation>4 点法: 吸収端の下と上の点から吸収端の段差を、V 点から価数を求めます</translation>
    </message>
    <message>
        <source>Non-equivalent method: each pixel&apos;s absorbance at the used points fitted by the references and a background</source>
        <translation>非等吸収点法: 使用する点での各画素の吸光度を標準とバックグラウンドでフィットします</translation>
    </message>
    <message>
        <source>Shows the further conditions: the references&apos; and target&apos;s background lines, the four points and background choices</source>
        <translation>詳細な条件を表示します: 標準と未知試料のバックグラウンドの線、4 点法とバックグラウンドの選択</translation>
    </message>
    <message>
        <source>Subtracts the pre-edge line from the references</source>
        <translation>標準から吸収端前の線を差し引きます</translation>
    </message>
    <message>
        <source>Subtracts the post-edge line from the references</source>
        <translation>標準から吸収端後の線を差し引きます</translation>
    </message>
    <message>
        <source>Subtracts the pre-edge line from the target</source>
        <translation>未知試料から吸収端前の線を差し引きます</translation>
    </message>
    <message>
        <source>Subtracts the post-edge line from the target</source>
        <translation>未知試料から吸収端後の線を差し引きます</translation>
    </message>
    <message>
        <source>Four points method through exactly four points</source>
        <translation>4 点法をちょうど 4 点で解きます</translation>
    </message>
    <message>
        <source>Four points method as a least-squares fit over all used points</source>
        <translation>4 点法を使用するすべての点での最小二乗フィットで解きます</translation>
    </message>
    <message>
        <source>Background of the non-equivalent method: a straight line in energy</source>
        <translation>非等吸収点法のバックグラウンド: エネルギーの直線</translation>
    </message>
    <message>
        <source>Background of the non-equivalent method: a Victoreen curve</source>
        <translation>非等吸収点法のバックグラウンド: Victoreen 曲線</translation>
    </message>
    <message>
        <source>Calculates the result maps from the used points&apos; maps (Ctrl+M)</source>
        <translation>使用する点のマップから解析結果マップを計算します (Ctrl+M)</translation>
    </message>
    <message>
        <source>Writes the recorded maps into the result file and its histograms beside it (Ctrl+E)</source>
        <translation>記録するマップを結果ファイルに、そのヒストグラムを隣に書き出します (Ctrl+E)</translation>
    </message>
    <message>
        <source>Shows the valence in the result map</source>
        <translation>解析結果マップに価数を表示します</translation>
    </message>
    <message>
        <source>Shows the amount, the sum of the references&apos; Δμt, in the result map</source>
        <translation>解析結果マップに量 (標準の Δμt の和) を表示します</translation>
    </message>
    <message>
        <source>Shows the fraction of Ref 1 in the result map</source>
        <translation>解析結果マップに標準1の割合を表示します</translation>
    </message>
    <message>
        <source>Shows the fraction of Ref 2 in the result map</source>
        <translation>解析結果マップに標準2の割合を表示します</translation>
    </message>
    <message>
        <source>Shows the fraction of Ref 3 in the result map</source>
        <translation>解析結果マップに標準3の割合を表示します</translation>
    </message>
    <message>
        <source>Shows the fraction of Ref 4 in the result map</source>
        <translation>解析結果マップに標準4の割合を表示します</translation>
    </message>
    <message>
        <source>Shows the amount (Δμt) of Ref 1 in the result map</source>
        <translation>解析結果マップに標準1の量 (Δμt) を表示します</translation>
    </message>
    <message>
        <source>Shows the amount (Δμt) of Ref 2 in the result map</source>
        <translation>解析結果マップに標準2の量 (Δμt) を表示します</translation>
    </message>
    <message>
        <source>Shows the amount (Δμt) of Ref 3 in the result map</source>
        <translation>解析結果マップに標準3の量 (Δμt) を表示します</translation>
    </message>
    <message>
        <source>Shows the amount (Δμt) of Ref 4 in the result map</source>
        <translation>解析結果マップに標準4の量 (Δμt) を表示します</translation>
    </message>
    <message>
        <source>Shows the background&apos;s μt at the edge in the result map</source>
        <translation>解析結果マップに吸収端でのバックグラウンドの μt を表示します</translation>
    </message>
    <message>
        <source>Shows the background&apos;s first coefficient C1 in the result map</source>
        <translation>解析結果マップにバックグラウンドの第 1 係数 C1 を表示します</translation>
    </message>
    <message>
        <source>Shows the background&apos;s second coefficient C2 in the result map</source>
        <translation>解析結果マップにバックグラウンドの第 2 係数 C2 を表示します</translation>
    </message>
    <message>
        <source>Counts the valence in the histogram of a</source>
        <translation>a のヒストグラムに価数を数えます</translation>
    </message>
    <message>
        <source>Counts the fraction of Ref 1 in the histogram of a</source>
        <translation>a のヒストグラムに標準1の割合を数えます</translation>
    </message>
    <message>
        <source>Counts the fraction of Ref 2 in the histogram of a</source>
        <translation>a のヒストグラムに標準2の割合を数えます</translation>
    </message>
    <message>
        <source>Counts the fraction of Ref 3 in the histogram of a</source>
        <translation>a のヒストグラムに標準3の割合を数えます</translation>
    </message>
    <message>
        <source>Counts the fraction of Ref 4 in the histogram of a</source>
        <translation>a のヒストグラムに標準4の割合を数えます</translation>
    </message>
    <message>
        <source>Counts the amount map in the histogram of Δμt</source>
        <translation>Δμt のヒストグラムに量のマップを数えます</translation>
    </message>
    <message>
        <source>Counts the amount (Δμt) of Ref 1 in the histogram of Δμt</source>
        <translation>Δμt のヒストグラムに標準1の量 (Δμt) を数えます</translation>
    </message>
    <message>
        <source>Counts the amount (Δμt) of Ref 2 in the histogram of Δμt</source>
        <translation>Δμt のヒストグラムに標準2の量 (Δμt) を数えます</translation>
    </message>
    <message>
        <source>Counts the amount (Δμt) of Ref 3 in the histogram of Δμt</source>
        <translation>Δμt のヒストグラムに標準3の量 (Δμt) を数えます</translation>
    </message>
    <message>
        <source>Counts the amount (Δμt) of Ref 4 in the histogram of Δμt</source>
        <translation>Δμt のヒストグラムに標準4の量 (Δμt) を数えます</translation>
    </message>
    <message>
        <source>Shows the histogram of the background&apos;s μt at the edge</source>
        <translation>吸収端でのバックグラウンドの μt のヒストグラムを表示します</translation>
    </message>
    <message>
        <source>Shows the histogram of the background&apos;s coefficient C1</source>
        <translation>バックグラウンドの係数 C1 のヒストグラムを表示します</translation>
    </message>
    <message>
        <source>Shows the histogram of the background&apos;s coefficient C2</source>
        <translation>バックグラウンドの係数 C2 のヒストグラムを表示します</translation>
    </message>
    <message>
        <source>Writes the fraction of Ref 1 into the result file</source>
        <translation>標準1の割合を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the fraction of Ref 2 into the result file</source>
        <translation>標準2の割合を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the fraction of Ref 3 into the result file</source>
        <translation>標準3の割合を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the fraction of Ref 4 into the result file</source>
        <translation>標準4の割合を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the amount (Δμt) of Ref 1 into the result file</source>
        <translation>標準1の量 (Δμt) を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the amount (Δμt) of Ref 2 into the result file</source>
        <translation>標準2の量 (Δμt) を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the amount (Δμt) of Ref 3 into the result file</source>
        <translation>標準3の量 (Δμt) を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the amount (Δμt) of Ref 4 into the result file</source>
        <translation>標準4の量 (Δμt) を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the background&apos;s μt at the edge into the result file</source>
        <translation>吸収端でのバックグラウンドの μt を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the background&apos;s coefficient C1 into the result file</source>
        <translation>バックグラウンドの係数 C1 を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the background&apos;s coefficient C2 into the result file</source>
        <translation>バックグラウンドの係数 C2 を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the valence into the result file</source>
        <translation>価数を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Writes the amount, the sum of the references&apos; Δμt, into the result file</source>
        <translation>量 (標準の Δμt の和) を結果ファイルに書きます</translation>
    </message>
    <message>
        <source>Centre of the first bin of the valence histogram</source>
        <translation>価数のヒストグラムの最初のビンの中心</translation>
    </message>
    <message>
        <source>Centre of the last bin of the valence histogram</source>
        <translation>価数のヒストグラムの最後のビンの中心</translation>
    </message>
    <message>
        <source>Number of bins of the valence histogram</source>
        <translation>価数のヒストグラムのビンの数</translation>
    </message>
    <message>
        <source>The valence histogram over the range of the map&apos;s values</source>
        <translation>価数のヒストグラムをマップの値の範囲でとります</translation>
    </message>
    <message>
        <source>Centre of the first bin of the Δμt histogram</source>
        <translation>Δμt のヒストグラムの最初のビンの中心</translation>
    </message>
    <message>
        <source>Centre of the last bin of the Δμt histogram</source>
        <translation>Δμt のヒストグラムの最後のビンの中心</translation>
    </message>
    <message>
        <source>Number of bins of the Δμt histogram</source>
        <translation>Δμt のヒストグラムのビンの数</translation>
    </message>
    <message>
        <source>The Δμt histogram over the range of the map&apos;s values</source>
        <translation>Δμt のヒストグラムをマップの値の範囲でとります</translation>
    </message>
    <message>
        <source>Energies of all points at once, separated by spaces or commas; Return puts them in</source>
        <translation>すべての点のエネルギーをまとめて、空白かコンマで区切って入力します。Return で各行に入れます</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation>Ctrl+M</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Finds phases without references: principal components and k-means clusters of the used points&apos; maps</source>
        <translation>標準スペクトルなしで相を探します: 使用する点のマップの主成分と k-means クラスター</translation>
    </message>
    <message>
        <source>Clusters: the maps of the used points are not all of one size.</source>
        <translation>クラスター: 使用する点のマップの大きさがそろっていません。</translation>
    </message>
    <message>
        <source>Clusters: at least two used points with maps are needed.</source>
        <translation>クラスター: マップのある使用点が 2 つ以上必要です。</translation>
    </message>
    <message>
        <source>Clusters: %1 components, but only %2 used points with maps.</source>
        <translation>クラスター: 主成分 %1 個に対し、マップのある使用点は %2 個しかありません。</translation>
    </message>
    <message>
        <source>The stack whose images all go into the non-equivalent and LCF map fits; the energy points show a few of them</source>
        <translation>非等価法と LCF マップの解析にすべての画像が入るスタック。エネルギー点にはそのうちの数枚を表示します</translation>
    </message>
    <message>
        <source>Bands of image rows fitted so far</source>
        <translation>これまでに解析した画像の行の帯</translation>
    </message>
    <message>
        <source>%v of %m bands</source>
        <translation>%m 帯中 %v 帯</translation>
    </message>
    <message>
        <source>Fitted: all %1 images of %2</source>
        <translation>解析対象: %2 の全 %1 画像</translation>
    </message>
    <message>
        <source>Re&amp;move</source>
        <translation>削除(&amp;M)</translation>
    </message>
    <message>
        <source>Show &amp;Data Map</source>
        <translation>入力データマップ表示(&amp;D)</translation>
    </message>
    <message>
        <source>Show &amp;Res. Map</source>
        <translation>解析結果マップ表示(&amp;R)</translation>
    </message>
    <message>
        <source>Show &amp;Graphs</source>
        <translation>グラフ表示(&amp;G)</translation>
    </message>
    <message>
        <source>Fi&amp;t shift</source>
        <translation>シフトをフィット(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;LCF</source>
        <translation>LCF(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Import stack…</source>
        <translation>スタック取り込み(&amp;I)…</translation>
    </message>
    <message>
        <source>&amp;Align…</source>
        <translation>位置合わせ(&amp;A)…</translation>
    </message>
    <message>
        <source>&amp;Clusters…</source>
        <translation>クラスター(&amp;C)…</translation>
    </message>
    <message>
        <source>&amp;Export maps…</source>
        <translation>マップ書き出し(&amp;E)…</translation>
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
    <name>GraphExporter</name>
    <message>
        <source>Export graph…</source>
        <translation>グラフを書き出す…</translation>
    </message>
    <message>
        <source>Saves this graph as a PNG picture, an SVG drawing or a PDF page</source>
        <translation>このグラフを PNG 画像、SVG 図形または PDF ページとして保存します</translation>
    </message>
    <message>
        <source>Export graph</source>
        <translation>グラフの書き出し</translation>
    </message>
    <message>
        <source>PNG picture (*.png)</source>
        <translation>PNG 画像 (*.png)</translation>
    </message>
    <message>
        <source>SVG drawing (*.svg)</source>
        <translation>SVG 図形 (*.svg)</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>PDF 文書 (*.pdf)</translation>
    </message>
    <message>
        <source>%1 can&apos;t be written: the file&apos;s ending names the picture type, .png, .svg or .pdf.</source>
        <translation>%1 を書き込めません: 画像の種類はファイルの拡張子 .png、.svg、.pdf で指定します。</translation>
    </message>
    <message>
        <source>%1 can&apos;t be written: %2</source>
        <translation>%1 を書き込めません: %2</translation>
    </message>
    <message>
        <source>the picture was not made</source>
        <translation>画像を作成できませんでした</translation>
    </message>
    <message>
        <source>Written: %1 (%2 × %3)</source>
        <translation>書き込みました: %1（%2 × %3）</translation>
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
    <name>PanelAlignment</name>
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
        <source>The maps changed during the registration: Align… again.</source>
        <translation>位置合わせの間にマップが変わりました。もう一度「位置合わせ…」を行ってください。</translation>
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
</context>
<context>
    <name>PanelRegion</name>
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
        <source>Eng.[eV]</source>
        <translation>エネルギー[eV]</translation>
    </message>
    <message>
        <source>μt</source>
        <translation>μt</translation>
    </message>
    <message>
        <source>There is no region spectrum to save.</source>
        <translation>保存する領域のスペクトルがありません。</translation>
    </message>
    <message>
        <source>The spectrum is saved as %1.</source>
        <translation>スペクトルを %1 に保存しました。</translation>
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
    <message>
        <source>Takes this image into an energy point; at most %1 are taken</source>
        <translation>この画像をエネルギー点に取り込みます。取り込めるのは %1 枚までです</translation>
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
